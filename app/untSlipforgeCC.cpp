#include "untSlipforgeCC.h"

#include "FailureReport.h"
#include "job/Blanks.h"
#include "job/JobError.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"
#include "jobrun/ProcessMessages.h"
#include "printing/ReportOutput.h"
#include "printing/StopSignals.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

#include <unistd.h>

namespace slipforge::app {

namespace {

constexpr int AutoPrintDelayMs = 100;

// Releases the job lines when the job ends, whether or not it succeeded.
struct JobLinesRelease {
    job::JobLines& lines;
    ~JobLinesRelease() { lines = job::JobLines(); }
};

} // namespace

TfrmSlipforgeCC::TfrmSlipforgeCC(JobArguments arguments, QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)) {
    setObjectName(QStringLiteral("frmSlipforgeCC"));
    tmrAutoPrint.setInterval(AutoPrintDelayMs);
    tmrAutoPrint.setSingleShot(true);
    connect(&tmrAutoPrint, &QTimer::timeout, this, &TfrmSlipforgeCC::tmrAutoPrintTimer);
    tmrAutoPrint.start();
}

void TfrmSlipforgeCC::tmrAutoPrintTimer() {
    tmrAutoPrint.stop();
    // The program never creates a window of its own, so there is no taskbar
    // entry to hide.
    try {
        runJob();
        printing::StopSignals::checkpoint();
    } catch (const printing::Stopped& stop) {
        jobrun::tellOperator(QString::fromUtf8(stop.what()));
        QCoreApplication::exit(stop.exitStatus());
        return;
    } catch (const std::exception& failure) {
        // The job file stays for the operator to look at or resend. A print
        // that failed in the preview was shown there already.
        const bool shown = dynamic_cast<const printing::FailureShown*>(&failure) != nullptr;
        reportFailure(QString::fromUtf8(failure.what()), shown ? FailureBox::AlreadyShown : FailureBox::Show);
        QCoreApplication::exit(1);
        return;
    }
    DeleteJobFile();
    close();
}

void TfrmSlipforgeCC::runJob() {
    if (arguments_.loadPath().empty())
        throw job::JobError("No job file given; start the program as: slipforge JOB DELIMARG QUOTEARG");
    // Read once: the identity read decides at the end whether the file under
    // the path is still this job's.
    job::JobFile file = job::readJobFile(arguments_.loadPath());
    jobFileRead_ = file.identity;
    MemoContent = job::JobLines::fromBytes(file.bytes);
    file = {};
    Delimiter = delimiterFromArgument(arguments_.delimiterArgument);
    QuoteChar = quoteFromArgument(arguments_.quoteArgument);

    const QString pictureFolder = defaultPictureFolder();
    const DocumentEntry* entry = findDocument(MemoContent.line(1));
    ensurePictureFolder(pictureFolder, entry ? PictureUse::Prints : PictureUse::None);
    if (!entry) return;

    // Declared before the release so that the job lines go first, then the document.
    std::unique_ptr<documents::SlipDocument> document;
    const JobLinesRelease release{MemoContent};
    const JobSettings settings{Delimiter, QuoteChar, QDir(pictureFolder), readFooterContacts(footerSettingsPath())};
    document = prepareDocument(*entry, MemoContent, settings);
    // Named so that the operator finds the job in the print queue.
    const QString jobName = QStringLiteral("%1 — %2").arg(
        QString::fromUtf8(entry->title), QFileInfo(QFile::decodeName(arguments_.loadPath().c_str())).fileName());
    if (job::trimBlanks(MemoContent.line(2)) == "1")
        printing::previewReport(*document, jobName);
    else
        printing::printReport(*document, jobName);
}

void TfrmSlipforgeCC::DeleteJobFile() {
    if (!jobFileRead_) return;
    const std::optional<job::FileIdentity> now = job::identityOf(arguments_.jobPath);
    if (!now) return;
    if (*now != *jobFileRead_) {
        if (!replacementReported_)
            jobrun::tellOperator(tr("The job file \"%1\" is not the file this job read (a new job was written "
                                    "under its name); it is kept")
                                     .arg(QFile::decodeName(arguments_.jobPath.c_str())));
        replacementReported_ = true;
        return;
    }
    ::unlink(arguments_.jobPath.c_str());
}

void TfrmSlipforgeCC::FormCloseQuery(bool& canClose) {
    DeleteJobFile();
    canClose = true;
}

void TfrmSlipforgeCC::close() {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) QCoreApplication::exit(0);
}

} // namespace slipforge::app
