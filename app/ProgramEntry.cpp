#include "ProgramEntry.h"

#include "PrintServiceQuery.h"
#include "jobrun/DisplayFallback.h"
#include "jobrun/JobArguments.h"
#include "jobrun/SetupCheckProgram.h"
#include "jobrun/Translations.h"
#include "printing/StopSignals.h"
#include "untSlipforgeCC.h"

#include <QApplication>

namespace slipforge::app {

int runProgram(int argc, char** argv) {
    if (isSetupCheckRequest(argc, argv)) return runSetupCheck(argc, argv, CheckedProgram::Slipforge, queryPrintService);
    // Taken before Qt sees the command line: it removes the options it knows.
    const auto arguments = JobArguments::fromCommandLine(argc, argv);
    chooseOffscreenWithoutDisplay();
    provideRuntimeDirectory();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("slipforge"));
    QApplication::setApplicationDisplayName(QStringLiteral("函递输出"));
    useLanguage(languageFromEnvironment());
    // Closing the preview or the failure box must not end the program: the
    // job run decides when it ends and with which status.
    QApplication::setQuitOnLastWindowClosed(false);

    printing::StopSignals::install();

    TfrmSlipforgeCC frmSlipforgeCC(arguments);
    return QApplication::exec();
}

} // namespace slipforge::app
