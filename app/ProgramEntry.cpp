/*
 * Turns a command line into an exit status along one of three paths: help and version print and
 * return, the set-up check runs as a program of its own, and anything else runs as a job under the
 * GUI event loop. The job path depends on its order: arguments and environment come before the
 * application object, language and stop handling after it but before the form whose timer starts
 * the job.
 */
#include "ProgramEntry.h"

#include "PrintServiceQuery.h"
#include "jobrun/DisplayFallback.h"
#include "jobrun/FontWarmUp.h"
#include "jobrun/JobArguments.h"
#include "jobrun/ProcessMemory.h"
#include "jobrun/ProcessOutputHooks.h"
#include "jobrun/SetupCheckProgram.h"
#include "jobrun/Translations.h"
#include "printing/StopSignals.h"
#include "untSlipforgeCC.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace slipforge::app {

namespace {

class ProgramHelp {
    Q_DECLARE_TR_FUNCTIONS(ProgramHelp)

public:
    static QString text() {
        return tr("Usage: slipforge JOB DELIMARG QUOTEARG\n"
                  "Prints the customer document that the job file JOB asks for, or shows it in a print preview, "
                  "then deletes the job file.\n"
                  "\n"
                  "  JOB       the job file (GBK text)\n"
                  "  DELIMARG  its 16th character is the records' field delimiter; \",\" when the argument is "
                  "shorter or that character is a blank\n"
                  "  QUOTEARG  its 15th character is the records' quote character; '\"' when the argument is "
                  "shorter, that character is a blank or it is \"@\"\n"
                  "\n"
                  "  slipforge --check    checks the settings file, the pictures, the fonts and the printers\n"
                  "  slipforge --help     shows this help\n"
                  "  slipforge --version  shows the version\n"
                  "\n"
                  "Exit status: 0 when the job is done, also when its first line names no document; 1 when the "
                  "job failed, which keeps its job file. With --check: 0 when everything is ready, 1 otherwise.\n");
    }
};

// Help and version touch no file and need no display: a person may ask for
// them anywhere, even where no job could run.
int showInformation(int argc, char** argv, jobrun::InformationRequest request) {
    QString text = QStringLiteral("slipforge " SLIPFORGE_VERSION "\n");
    if (request == jobrun::InformationRequest::Help) {
        // Lives only for this block: translators belong to the application object, so the text
        // must be fetched before it goes. The version line is not translated and skips this.
        const QCoreApplication application(argc, argv);
        jobrun::useLanguage(jobrun::languageFromEnvironment());
        text = ProgramHelp::text();
    }
    // The flush is checked as well because fputs may only fill the buffer; a full disk can first
    // show up there, giving status 1.
    return std::fputs(text.toLocal8Bit().constData(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int runProgram(int argc, char** argv) {
    jobrun::installProcessOutputHooks();
    jobrun::keepFreedMemory();
    if (const jobrun::InformationRequest request = jobrun::informationRequestOf(argc, argv);
        request != jobrun::InformationRequest::None)
        return showInformation(argc, argv, request);
    if (jobrun::isSetupCheckRequest(argc, argv))
        return jobrun::runSetupCheck(argc, argv, jobrun::CheckedProgram::Slipforge, queryPrintService);
    // Taken before Qt sees the command line: it removes the options it knows.
    const auto arguments = jobrun::JobArguments::fromCommandLine(argc, argv);
    // Qt reads the platform variable while the application object is constructed, so setting it
    // later would have no effect.
    jobrun::chooseOffscreenWithoutDisplay();
    jobrun::provideRuntimeDirectory();

    const jobrun::FontWarmUp fonts;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("slipforge"));
    QApplication::setApplicationDisplayName(QStringLiteral("函递输出"));
    jobrun::useLanguage(jobrun::languageFromEnvironment());
    // Closing the preview or the failure box must not end the program: the
    // job run decides when it ends and with which status.
    QApplication::setQuitOnLastWindowClosed(false);

    printing::StopSignals::install();

    // The constructor starts a 100 ms single-shot timer, which can fire only once exec() runs the
    // event loop. The form's exit() calls supply the value returned below: 0, 1 or the status of a
    // stop.
    TfrmSlipforgeCC frmSlipforgeCC(arguments);
    return QApplication::exec();
}

} // namespace slipforge::app
