#include "PrintJob.h"

#include "Generator.h"
#include "Output.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>

namespace slipforge::docframe {

namespace {

QString printerDescription(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("the PDF file \"%1\"").arg(printer.outputFileName());
    return QStringLiteral("the printer \"%1\"").arg(printer.printerName());
}

// Paints each page onto the printer as generation hands it over. The printer
// job starts with the first page that is printed; a sink dropped before
// finish() aborts it.
class PrinterSink : public PageSink {
public:
    PrinterSink(QPrinter& printer, const PrintProgress& progress) : printer_(printer), progress_(progress) {}
    ~PrinterSink() override {
        if (!painter_.isActive()) return;
        printer_.abort();
        painter_.end();
    }

    void addPage(Page page) override {
        if (!inPageRange(page.number)) return;
        if (!painter_.isActive())
            start();
        else if (!printer_.newPage())
            fail(QStringLiteral("could not start page %1").arg(page.number));
        paintPage(painter_, page);
        ++printed_;
        if (progress_ && !progress_(printed_)) throw PrintCancelled();
    }

    void finish() {
        if (painter_.isActive() && !painter_.end()) fail(QStringLiteral("the job was not accepted"));
    }

private:
    bool inPageRange(int pageNumber) const {
        return printer_.printRange() != QPrinter::PageRange || printer_.pageRanges().isEmpty() ||
               printer_.pageRanges().contains(pageNumber);
    }

    void start() {
        if (printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName().isEmpty())
            throw job::JobError("No printer is installed");
        if (!painter_.begin(&printer_)) fail(QStringLiteral("it could not be opened"));
    }

    [[noreturn]] void fail(const QString& what) const {
        throw job::JobError(QStringLiteral("Cannot print on %1: %2. Check the printer and run the job again.")
                                .arg(printerDescription(printer_), what)
                                .toStdString());
    }

    QPrinter& printer_;
    const PrintProgress& progress_;
    QPainter painter_;
    int printed_ = 0;
};

} // namespace

void setUpForReports(QPrinter& printer) {
    printer.setFullPage(true);
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
}

void printReport(Report& report, QPrinter& printer, const PrintProgress& progress) {
    {
        PrinterSink sink(printer, progress);
        generate(report, sink);
        sink.finish();
    }
    if (report.AfterPrint) report.AfterPrint();
}

} // namespace slipforge::docframe
