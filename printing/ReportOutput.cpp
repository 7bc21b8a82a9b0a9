#include "ReportOutput.h"

#include "PreviewWindow.h"
#include "PrintJob.h"
#include "PrintProgressWindow.h"
#include "StopSignals.h"

namespace slipforge::printing {

void printReport(docframe::Report& report, const QString& jobName) {
    PrintProgressWindow progress;
    printReport(report, QString(), jobName, &progress);
    // The print is the whole run, and the scheduler holds it: a stop signal
    // that came while it answered must not make a printed job look failed.
    StopSignals::settle();
}

void previewReport(docframe::Report& report, const QString& jobName) {
    if (!PreviewWindow::canOpen())
        throw docframe::EngineError(
            QCoreApplication::translate("slipforge::printing::ReportOutput",
                                        "Print preview needs a display; set DISPLAY or print instead")
                .toStdString());
    PreviewWindow window(report, jobName);
    window.exec();
    StopSignals::checkpoint();
    // A print from the window that failed and was not made good keeps the job.
    if (!window.lastPrintError().isEmpty()) throw FailureShown(window.lastPrintError().toStdString());
}

} // namespace slipforge::printing
