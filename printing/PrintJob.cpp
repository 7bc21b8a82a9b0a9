#include "PrintJob.h"

#include "CupsConnection.h"
#include "CupsPrintJob.h"
#include "PrintDestinations.h"
#include "PrintFailureText.h"
#include "QueueNotice.h"
#include "StopSignals.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"

#include <optional>

namespace slipforge::printing {

using docframe::DocumentInfo;
using docframe::Page;
using docframe::PageSink;

namespace {

// Hands each page to the PDF writer as generation hands it over; the writer
// sends the whole PDF into the print job when it is finished. The job is
// created with the first page: a fill-in that fails sends nothing to the
// scheduler.
class PrintJobSink : public PageSink {
public:
    PrintJobSink(CupsConnection& connection, const PrintDestination& destination, const QString& jobName,
                 PrintMonitor* monitor, const std::function<void()>& checkpoint)
        : connection_(connection), destination_(destination), jobName_(jobName), monitor_(monitor),
          checkpoint_(checkpoint) {}
    ~PrintJobSink() override {
        // Unwinding: cancel the job before any of the PDF reaches the scheduler.
        if (job_) job_->cancel();
    }

    void begin(const DocumentInfo& info) override { info_ = info; }

    void addPage(Page page) override {
        if (!job_) {
            job_.emplace(connection_, destination_, jobName_, checkpoint_);
            pdf_.emplace(*job_);
            pdf_->begin(info_);
        }
        pdf_->addPage(std::move(page));
        job_->checkWrites();
        if (monitor_) monitor_->sending(pdf_->pages(), 0);
        checkpoint_();
    }

    // Ends the PDF and checks that the scheduler holds all of it; returns
    // the job's number, 0 when no page was printed.
    int finish(int pageCount) {
        if (!job_) return 0; // a report that printed no page
        if (monitor_) monitor_->sending(pageCount, pageCount);
        checkpoint_();
        pdf_->finish(); // the whole PDF goes to the scheduler now
        pdf_.reset();
        if (monitor_) monitor_->finishing();
        const int jobId = job_->jobId(); // finish() forgets it: nothing is left to cancel
        job_->finish();                  // looks at a stop or cancel one last time
        job_.reset();
        return jobId;
    }

private:
    CupsConnection& connection_;
    const PrintDestination& destination_;
    const QString& jobName_;
    DocumentInfo info_;
    PrintMonitor* monitor_;
    const std::function<void()>& checkpoint_;
    std::optional<CupsPrintJob> job_;
    std::optional<docframe::PdfStreamSink> pdf_; // after job_: destroyed first
};

} // namespace

PrintCancelled::PrintCancelled() : docframe::EngineError(PrintFailureText::cancelled().toStdString()) {}

PrintedJob printReport(docframe::Report& report, const QString& destinationName, const QString& jobName,
                       PrintMonitor* monitor) {
    // Signals last: asking the monitor lets events run, among them a signal's.
    const std::function<void()> checkpoint = [monitor] {
        const bool cancelled = monitor && monitor->cancelRequested();
        StopSignals::checkpoint();
        if (cancelled) throw PrintCancelled();
    };
    CupsConnection connection(
        [monitor] { return !StopSignals::pending() && !(monitor && monitor->cancelRequested()); });
    PrintDestinations destinations(connection, checkpoint);
    const PrintDestination destination =
        destinationName.isEmpty() ? destinations.defaultDestination() : destinations.named(destinationName);
    checkpoint();

    PrintJobSink sink(connection, destination, jobName, monitor, checkpoint);
    const int jobId = sink.finish(docframe::generate(report, sink));
    if (report.AfterPrint) report.AfterPrint();
    const QString notice = queueNotice(destination);
    if (!notice.isEmpty()) showQueueNotice(notice);
    return {destination.name, jobId};
}

} // namespace slipforge::printing
