#pragma once

#include "CupsConnection.h"
#include "PrintDestinations.h"
#include "docframe/EngineError.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cups/ipp.h>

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
//
// A job is either printed or cancelled, never both: up to the end of the
// document a stop signal or cancel (`checkpoint`) takes the job back; once
// the document's end is on its way the scheduler holds the whole job, and
// only its answer, or what it says it holds when the answer is lost, decides.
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
    // Takes a stop signal or cancel into account one last time, then ends the
    // document. Throws when the scheduler does not hold the whole job.
    void finish();
    // Cancels the job on the scheduler; no-op when finished or already
    // cancelled. Standard error says so when the scheduler does not confirm.
    void cancel();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    // How a request on the job's connection ended, taken before anything else asks the scheduler.
    struct Failure {
        ipp_status_t status;
        QString reason;
        bool interrupted;
        bool unanswered;
    };
    Failure lastFailure() const;
    // Cancels the job, then throws the matching failure.
    [[noreturn]] void fail(const QString& stage, const Failure& failure);
    [[noreturn]] void fail(const QString& stage) { fail(stage, lastFailure()); }

    CupsConnection& connection_;
    PrintDestination destination_;
    std::function<void()> checkpoint_;
    int jobId_ = 0;
    bool open_ = false; // the document is being sent
    bool writeFailed_ = false;
};

} // namespace slipforge::printing
