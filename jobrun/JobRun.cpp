#include "JobRun.h"

#include "DispatchTable.h"
#include "PictureRule.h"
#include "SettingsFolder.h"
#include "Sha256.h"
#include "job/Blanks.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/JobFile.h"
#include "job/JobLines.h"
#include "job/Record.h"

#include <QFile>

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

namespace slipforge::jobrun {

// Lives on the heap, so moving a JobRun leaves the address of the lines, which the document
// receives, unchanged.
struct JobRun::Job {
    std::optional<job::FileIdentity> identity;
    QString sha256;
    const DocumentEntry* entry = nullptr;
    // Declared before the lines so that the lines go first, then the document.
    std::unique_ptr<documents::SlipDocument> document;
    job::JobLines lines;
};

JobRun::JobRun() : job_(std::make_unique<Job>()) {}
JobRun::~JobRun() = default;
JobRun::JobRun(JobRun&&) noexcept = default;
JobRun& JobRun::operator=(JobRun&&) noexcept = default;

JobRun JobRun::open(const std::string& path) {
    job::JobFile file = job::readJobFile(path);
    JobRun run;
    run.job_->identity = file.identity;
    // The hash must be taken before the next statement moves the bytes away.
    run.job_->sha256 = QString::fromLatin1(Sha256::hash(QByteArrayView(file.bytes)).toHex());
    run.job_->lines = job::JobLines::fromBytes(std::move(file.bytes));
    run.job_->entry = findDocument(run.job_->lines.line(1));
    return run;
}

QString JobRun::sha256() const { return job_->sha256; }

JobRun::FileNow JobRun::fileNow(const std::string& path) const {
    const std::optional<job::FileIdentity> now = job::identityOf(path);
    if (!now) return FileNow::Gone;
    return now == job_->identity ? FileNow::Same : FileNow::Replaced;
}

bool JobRun::choosesDocument() const { return job_->entry != nullptr; }

void JobRun::requireDocument() const {
    if (job_->entry) return;
    QStringList codes;
    for (const DocumentEntry& entry : dispatchTable()) codes << QString::fromLatin1(entry.typeCode);
    throw job::JobError(QStringLiteral("no document for type code \"%1\" (job line 1 must be exactly one of %2)")
                            .arg(job::fromGbk(job_->lines.line(1)), codes.join(QLatin1String(", ")))
                            .toStdString());
}

QString JobRun::documentTitle() const { return job_->entry ? QString::fromUtf8(job_->entry->title) : QString(); }

QStringList JobRun::pictureFiles() const {
    QStringList files;
    if (!job_->entry) return files;
    for (const char* file : {job_->entry->pictures.banner, job_->entry->pictures.seal})
        if (file) files << QLatin1String(file);
    return files;
}

// Blanks around the flag are ignored, unlike those around the type code: " 1 " asks for a preview.
bool JobRun::asksForPreview() const { return job::trimBlanks(job_->lines.line(2)) == "1"; }

void JobRun::prepareDocument(const JobSettings& settings) {
    // Throws before the null entry of an unknown type code could be dereferenced below.
    requireDocument();
    job_->document = job_->entry->create({&job_->lines,
                                          settings.delimiter,
                                          settings.quote,
                                          {settings.footer.hotline, settings.footer.website},
                                          loadPictures(job_->entry->pictures, settings.pictureFolder)});
}

docframe::Report& JobRun::document() { return *job_->document; }
const docframe::Report& JobRun::document() const { return *job_->document; }

QString JobRun::headerField(int number) const {
    QString value;
    // A number that no header field has gives empty text.
    for (const job::RecordField& field : job_->document->headerRecordFields())
        if (field.number == number) value = job::fromGbk(field.value);
    return value;
}

void JobRun::release() {
    job_->lines = job::JobLines();
    job_->document.reset();
    // From here on choosesDocument answers false and requireDocument throws, as for a job with an
    // unknown type code.
    job_->entry = nullptr;
}

QStringList everyPictureFile() {
    // The set drops names that documents share and puts the list in sorted order.
    std::set<QString> names;
    for (const DocumentEntry& entry : dispatchTable())
        for (const char* file : {entry.pictures.banner, entry.pictures.seal})
            if (file) names.insert(QLatin1String(file));
    return QStringList(names.begin(), names.end());
}

QString defaultPictureFolder() { return QDir(settingsFolder()).filePath(QStringLiteral("pic")); }

void ensurePictureFolder(const QString& path, PictureUse use) {
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code error;
    // Follows links, so a link to a folder is accepted as the folder.
    if (std::filesystem::is_directory(folder, error)) return;
    // Looks at the name itself without following it, so a dangling link also counts as taken.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        if (use != PictureUse::Prints) return;
        throw job::JobError(QStringLiteral("Cannot create the picture folder \"%1\": something that is not a folder "
                                           "has that name; remove it or rename it")
                                .arg(path)
                                .toStdString());
    }
    // Another process may create the folder after the test above; the second is_directory accepts
    // that. Only the last folder of the path is created, so a missing parent makes this fail.
    if (!std::filesystem::create_directory(folder, error) && !std::filesystem::is_directory(folder) &&
        use == PictureUse::Prints)
        throw job::JobError(QStringLiteral("Cannot create the picture folder \"%1\": %2")
                                .arg(path, QString::fromLocal8Bit(error.message()))
                                .toStdString());
}

} // namespace slipforge::jobrun
