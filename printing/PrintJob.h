#pragma once

#include "docframe/EngineError.h"
#include "docframe/Report.h"

#include <QString>

namespace slipforge::printing {

// What the operator sees and can do while a report goes to the printer. Every
// call also lets the window repaint.
class PrintMonitor {
public:
    virtual ~PrintMonitor() = default;
    // A page was sent; pageCount is 0 until generation has ended.
    virtual void sending(int page, int pageCount) = 0;
    virtual void finishing() = 0;
    // Asked at every page and a few times a second while the print service is waited for.
    virtual bool cancelRequested() = 0;
};

// The user stopped a print; the job was cancelled on the scheduler.
class PrintCancelled : public docframe::EngineError {
public:
    PrintCancelled();
};

// One print of a report: a new generation (fill-in and layout) whose pages
// are painted, one at a time as they are laid out, into a PDF that streams
// straight into a CUPS job on the destination (empty: the default, looked up
// now), asking for A4 without scaling. The job is created with the first
// page, so a fill-in that fails reaches no printer. Only once the scheduler holds the whole job does the report's
// AfterPrint run. Every failure throws docframe::EngineError with what to do; cancel
// throws PrintCancelled, a stop signal Stopped; in each case a job already
// created is cancelled on the scheduler and AfterPrint does not run. Once
// the document's end is on its way the job is the scheduler's: stop signals
// and cancel are no longer looked at, and whether printReport returns depends
// only on whether the scheduler holds the whole job. A printer that is paused
// or reports a problem still takes the job; the clerk is told (QueueNotice.h).
// Returns where the job went: the printer and the scheduler's job number (0
// when the report printed no page).
struct PrintedJob {
    QString printer;
    int jobId = 0;
};
PrintedJob printReport(docframe::Report& report, const QString& destinationName, const QString& jobName,
                       PrintMonitor* monitor = nullptr);

} // namespace slipforge::printing
