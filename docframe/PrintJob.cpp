/*
 * Prints a report as one CUPS job: it finds the destination, generates all pages into memory, then
 * streams them as a PDF into the job. A single checkpoint, called between the steps and after each
 * page, turns a stop signal or the user's cancel into an exception. Once the job is created, an
 * exception up to its finish cancels it.
 */
#include "PrintJob.h"

#include "CupsConnection.h"
#include "CupsPrintJob.h"
#include "Generator.h"
#include "OperatorNote.h"
#include "Output.h"
#include "PrintDestinations.h"
#include "StopSignals.h"

#include <QCoreApplication>

#include <optional>

namespace slipforge::docframe {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(slipforge::docframe::PrintJob)
};

// Keeps the generated pages for sending, telling the monitor as they come.
class PreparedPages : public PageCollector {
public:
    PreparedPages(PrintMonitor* monitor, const std::function<void()>& checkpoint)
        : monitor_(monitor), checkpoint_(checkpoint) {}
    // The page is stored first, so the count reported includes it: the first page reports 1. The
    // checkpoint may throw, which ends the generation.
    void addPage(Page page) override {
        PageCollector::addPage(std::move(page));
        if (monitor_) monitor_->preparing(int(pages.size()));
        checkpoint_();
    }

private:
    PrintMonitor* monitor_;
    // Held by reference, so the function must outlive this object.
    const std::function<void()>& checkpoint_;
};

} // namespace

PrintCancelled::PrintCancelled() : job::JobError(Text::tr("Printing was cancelled").toStdString()) {}

void printReport(Report& report, const QString& destinationName, const QString& jobName, PrintMonitor* monitor) {
    const std::function<void()> checkpoint = [monitor] {
        StopSignals::checkpoint();
        if (monitor && monitor->cancelRequested()) throw PrintCancelled();
    };
    // Tests the same two conditions as the checkpoint, but answers false instead of throwing.
    CupsConnection connection(
        [monitor] { return !StopSignals::pending() && !(monitor && monitor->cancelRequested()); });
    PrintDestinations destinations(connection, checkpoint);
    const PrintDestination destination =
        destinationName.isEmpty() ? destinations.defaultDestination() : destinations.named(destinationName);
    checkpoint();

    // The pages are laid out before the job exists, so a fill-in that fails
    // sends nothing and the page total is known while sending.
    PreparedPages pages(monitor, checkpoint);
    generate(report, pages);
    const int pageCount = int(pages.pages.size());

    CupsPrintJob job(connection, destination, jobName, checkpoint);
    std::optional<PdfStreamSink> pdf(std::in_place, job, jobName);
    try {
        for (int i = 0; i < pageCount; ++i) {
            pdf->addPage(std::move(pages.pages[std::size_t(i)]));
            // A moved-from page may still hold content; the empty one releases it.
            pages.pages[std::size_t(i)] = Page{};
            job.checkWrites();
            if (monitor) monitor->sending(i + 1, pageCount);
            checkpoint();
        }
        if (monitor) monitor->finishing();
        pdf->finish();
        // The sink writes into the job, so it is destroyed before the job is finished.
        pdf.reset();
        job.finish();
    } catch (...) {
        job.cancel();
        throw;
    }
    if (destination.paused)
        tellOperator(Text::tr("The printer \"%1\" is paused; the job waits in its queue until the printer is resumed "
                              "(cupsenable %1).")
                         .arg(destination.name));
    // Outside the try block, so an exception from the callback cannot cancel a finished job.
    if (report.AfterPrint) report.AfterPrint();
}

} // namespace slipforge::docframe
