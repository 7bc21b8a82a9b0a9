#include "untSlipforgeCC.h"

#include "FailureReport.h"
#include "failure/Failure.h"
#include "jobrun/FooterSettings.h"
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

// Releases the job lines, then the document, when the job ends, whether or
// not it succeeded.
struct JobRelease {
    jobrun::JobRun& run;
    ~JobRelease() { run.release(); }
};

} // namespace

TfrmSlipforgeCC::TfrmSlipforgeCC(jobrun::JobArguments arguments, QObject* parent)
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
        throw Failure("No job file given; start the program as: slipforge JOB DELIMARG QUOTEARG");
    // Read once: the identity read decides at the end whether the file under
    // the path is still this job's.
    MemoContent = jobrun::JobRun::open(arguments_.loadPath());
    jobFileRead_ = true;
    Delimiter = jobrun::delimiterFromArgument(arguments_.delimiterArgument);
    QuoteChar = jobrun::quoteFromArgument(arguments_.quoteArgument);

    const QString pictureFolder = jobrun::defaultPictureFolder();
    const bool printsDocument = MemoContent.choosesDocument();
    jobrun::ensurePictureFolder(pictureFolder, printsDocument ? jobrun::PictureUse::Prints : jobrun::PictureUse::None);
    if (!printsDocument) return;

    const JobRelease release{MemoContent};
    const jobrun::JobSettings settings{Delimiter, QuoteChar, QDir(pictureFolder),
                                       jobrun::readFooterContacts(jobrun::footerSettingsPath())};
    MemoContent.prepareDocument(settings);
    // Named so that the operator finds the job in the print queue.
    const QString jobName = QStringLiteral("%1 — %2").arg(
        MemoContent.documentTitle(), QFileInfo(QFile::decodeName(arguments_.loadPath().c_str())).fileName());
    if (MemoContent.asksForPreview())
        printing::previewReport(MemoContent.document(), jobName);
    else
        printing::printReport(MemoContent.document(), jobName);
}

void TfrmSlipforgeCC::DeleteJobFile() {
    if (!jobFileRead_) return;
    const jobrun::JobRun::FileNow now = MemoContent.fileNow(arguments_.jobPath);
    if (now == jobrun::JobRun::FileNow::Gone) return;
    if (now == jobrun::JobRun::FileNow::Replaced) {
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
