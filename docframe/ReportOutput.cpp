#include "Report.h"

#include "PreviewWindow.h"
#include "PrintJob.h"
#include "PrintProgressWindow.h"

#include <QPrinterInfo>

namespace slipforge::docframe {

namespace {

// Qt tells of a missing default printer only by a null printer info; a
// printer built without one would quietly print into nothing.
QPrinterInfo defaultPrinter() {
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) return printer;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) throw job::JobError("No printer is installed");
    throw job::JobError("No default printer is set; choose one (lpoptions -d PRINTER) and run the job again");
}

} // namespace

void Report::Print() {
    QPrinter printer(defaultPrinter(), QPrinter::HighResolution);
    setUpForReports(printer);
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    PrintProgressWindow progress;
    printReport(*this, printer, progress.progress());
}

void Report::Preview() {
    if (!PreviewWindow::canOpen())
        throw job::JobError("Print preview needs a display; set DISPLAY or print instead");
    PreviewWindow window(*this);
    window.exec();
    // A print from the window that failed and was not made good keeps the job.
    if (!window.lastPrintError().isEmpty()) throw job::JobError(window.lastPrintError().toStdString());
}

} // namespace slipforge::docframe
