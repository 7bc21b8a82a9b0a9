#include "Report.h"

#include "PreviewWindow.h"
#include "PrintJob.h"
#include "PrintProgressWindow.h"
#include "StopSignals.h"

namespace slipforge::docframe {

void Report::Print(const QString& jobName) {
    PrintProgressWindow progress;
    printReport(*this, QString(), jobName, &progress);
}

void Report::Preview(const QString& jobName) {
    if (!PreviewWindow::canOpen())
        throw job::JobError(
            QCoreApplication::translate("slipforge::docframe::Report",
                                        "Print preview needs a display; set DISPLAY or print instead")
                .toStdString());
    PreviewWindow window(*this, jobName);
    window.exec();
    StopSignals::checkpoint();
    // A print from the window that failed and was not made good keeps the job.
    if (!window.lastPrintError().isEmpty()) throw job::JobError(window.lastPrintError().toStdString());
}

} // namespace slipforge::docframe
