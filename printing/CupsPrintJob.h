#pragma once

#include "CupsConnection.h"
#include "PrintDestinations.h"

#include <QCoreApplication>
#include <QIODevice>

namespace slipforge::printing {

// The destination would not take the job (not accepting, not authorised,
// over its quota).
class JobRefused : public docframe::EngineError {
public:
    using docframe::EngineError::EngineError;
};

// One PDF job on a CUPS queue, written to as a device: the bytes go straight
// to the scheduler, nothing is spooled here. Opening creates the job (A4, no
// scaling) and starts its document; finish() ends the document and checks
// that the scheduler holds all of it. A job not finished, or whose sending
// failed, is cancelled on the scheduler, so it is never left half-sent.
class CupsPrintJob : public QIODevice {
    Q_OBJECT

public:
    // Throws JobRefused, PrintServiceUnavailable, or what `checkpoint` throws
    // when a wait was interrupted.
    CupsPrintJob(CupsConnection& connection, const PrintDestination& destination, const QString& jobName,
                 std::function<void()> checkpoint);
    ~CupsPrintJob() override;

    bool isSequential() const override { return true; }
    int jobId() const { return jobId_; }
    // Throws the first failed write, if any (after cancelling the job).
    void checkWrites();
    // Throws when the scheduler does not confirm the whole document.
    void finish();
    // Cancels the job on the scheduler; no-op when finished or already cancelled.
    void cancel();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    // Cancels the job, then throws the matching failure for the last request.
    [[noreturn]] void fail(const QString& stage);

    CupsConnection& connection_;
    PrintDestination destination_;
    std::function<void()> checkpoint_;
    int jobId_ = 0;
    bool open_ = false;     // the document is being sent
    bool writeFailed_ = false;
};

} // namespace slipforge::printing
