#pragma once

#include "jobrun/JobArguments.h"
#include "jobrun/JobRun.h"

#include <QObject>
#include <QTimer>

namespace slipforge::app {

// The program's main form: never shown, it holds the job for the one run and
// starts it from its timer shortly after the event loop runs.
class TfrmSlipforgeCC : public QObject {
    Q_OBJECT

public:
    explicit TfrmSlipforgeCC(jobrun::JobArguments arguments, QObject* parent = nullptr);

    jobrun::JobRun MemoContent; // the job: its lines and, while it runs, its document
    QTimer tmrAutoPrint;        // 100 ms, one shot, running from creation
    char Delimiter = ',';
    char QuoteChar = '"';

    // Deletes the job file under the path exactly as the host passed it, but
    // only while that path still names the file this run read (same device,
    // inode, size and modification time): a host may have written the next
    // job there meanwhile, which is kept and reported on standard error. A
    // deletion that fails is not reported.
    void DeleteJobFile();
    void FormCloseQuery(bool& canClose);
    // Ends the event loop with exit status 0 once the close query allows it.
    void close();

private:
    void tmrAutoPrintTimer();
    // Loads the job and prints or previews its document; throws on failure.
    void runJob();

    jobrun::JobArguments arguments_;
    bool jobFileRead_ = false;
    bool replacementReported_ = false;
};

} // namespace slipforge::app
