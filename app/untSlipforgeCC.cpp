#include "app/untSlipforgeCC.h"

#include "app/FailureReport.h"
#include "app/FooterSettings.h"
#include "app/JobRun.h"
#include "job/Blanks.h"
#include "job/JobError.h"

#include <QCoreApplication>

#include <exception>
#include <filesystem>
#include <system_error>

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
    } catch (const std::exception& failure) {
        // The job file stays for the operator to look at or resend.
        reportFailure(QString::fromUtf8(failure.what()));
        QCoreApplication::exit(1);
        return;
    }
    DeleteJobFile();
    Close();
}

void TfrmSlipforgeCC::runJob() {
    if (arguments_.loadPath().empty())
        throw job::JobError("No job file given; start the program as: slipforge JOB DELIMARG QUOTEARG");
    MemoContent = job::JobLines::load(arguments_.loadPath());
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
    document = prepareDocument(*entry, MemoContent, settings, mmoFundAcco);
    if (job::trimBlanks(MemoContent.line(2)) == "1")
        document->Preview();
    else
        document->Print();
}

void TfrmSlipforgeCC::DeleteJobFile() {
    const std::filesystem::path path(arguments_.jobPath);
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error))
        std::filesystem::remove(path, error);
}

void TfrmSlipforgeCC::FormCloseQuery(bool& canClose) {
    DeleteJobFile();
    canClose = true;
}

void TfrmSlipforgeCC::Close() {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) QCoreApplication::exit(0);
}

} // namespace slipforge::app
