/*
 * Decides whether an output on disk is still the one this call would make, by comparing a small
 * JSON record beside it with a fingerprint of the job and its settings, and then the output itself
 * with the record. The same DoneFingerprint is what checkDone() compares against and what
 * recordDone() stores, so both sides are built by the same code. Nothing is remembered between
 * calls: all state is in the record files, which recordPath() finds from the output's path alone.
 * A record that is missing, unreadable or malformed counts as no record and only yields a reason.
 */
#include "DoneManifest.h"

#include "PictureDigest.h"
#include "jobrun/FileOutputs.h"
#include "jobrun/Sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

const QString RecordsFolder = QStringLiteral(".slipforge-done");
constexpr qint64 MaxRecordBytes = qint64{64} * 1024; // a record is a few hundred bytes

// The settings a record keeps, with what a reason calls them.
constexpr std::pair<const char*, const char*> SettingNames[] = {
    {"format", "--format"},
    {"pdfa", "--pdfa"},
    {"password", "--password"},
    {"owner_password_file", "--owner-password-file"},
    {"delimiter", "--delimiter"},
    {"quote", "--quote"},
    {"pictures", "the pictures"},
    {"footer", "the footer contacts"},
    {"version", "the program version"},
};

QString recordsFolderOf(const QString& output) { return QFileInfo(output).dir().filePath(RecordsFolder); }

// The extension stays in the name, so "b1.pdf" and "b1.json" in one folder have separate records,
// "b1.pdf.json" and "b1.json.json".
QString recordPath(const QString& output) {
    return QDir(recordsFolderOf(output)).filePath(QFileInfo(output).fileName() + QStringLiteral(".json"));
}

// Lower case digits, the only form isSha256() accepts when a record is read back.
QString hex(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

// These names are stored in records and compared as text: changing one makes every record that
// holds the old name differ in "--format".
QString formatName(OutputFormat format) {
    switch (format) {
    case OutputFormat::Pdf: return QStringLiteral("pdf");
    case OutputFormat::Png: return QStringLiteral("png");
    case OutputFormat::Json: return QStringLiteral("json");
    }
    return {};
}

// "FIELD" or "FIELD:LAST" as on the command line; empty without --password.
QString passwordRule(const std::optional<OpenPassword>& password) {
    if (!password) return {};
    // Field 3 with last 4 gives "3:4"; field 3 with last 0 gives "3".
    return password->last > 0 ? QStringLiteral("%1:%2").arg(password->field).arg(password->last)
                              : QString::number(password->field);
}

// The pictures the job's document prints, by name and content.
QString picturesSha256(const jobrun::JobRun& run, const QDir& folder) {
    jobrun::Sha256 hash;
    // One line "name=digest" a picture, so a renamed picture changes the result as much as an
    // edited one, and so does another order of pictureFiles(). A job without pictures gets the
    // digest of no bytes, which still compares equal from call to call.
    for (const QString& file : run.pictureFiles())
        hash.addData(file.toLatin1() + '=' + pictureSha256(folder.filePath(file)) + '\n');
    return hex(hash.result());
}

// The record of an output, or why there is none to trust.
struct StoredRecord {
    QJsonObject fields;
    // Empty when `fields` passed the checks of readRecord(); otherwise `fields` is empty and this
    // is the reason to show.
    QString problem;
};

// QByteArray::fromHex() skips what is not a hex digit, so the text is decoded, encoded again and
// compared: a "g" is lost on the way and "AB" comes back as "ab", and both are refused. A value
// that is no string gives an empty text and fails on its size.
bool isSha256(const QJsonValue& value) {
    const QString text = value.toString();
    return text.size() == 64 && QByteArray::fromHex(text.toLatin1()).toHex() == text.toLatin1();
}

StoredRecord readRecord(const QString& output) {
    const QString path = recordPath(output);
    // O_NOFOLLOW makes the open fail when the record's name is a link, and O_NONBLOCK keeps it
    // from waiting for a writer when the name is a FIFO.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {{},
                errno == ENOENT ? QStringLiteral("\"%1\" has no record of how it was made").arg(output)
                                : QStringLiteral("the record \"%1\" cannot be read").arg(path)};
    QFile file;
    struct stat status {};
    QByteArray bytes;
    // The type is asked of the open descriptor, not of the path, so it is that of the very file
    // read below. Once open() succeeds the QFile closes the descriptor; otherwise the else branch
    // has to.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle))
        bytes = file.read(MaxRecordBytes + 1);
    else
        ::close(fd);
    // Bytes that are empty, cut short or not a JSON object give an empty object here, which the
    // digest checks below refuse.
    const QJsonObject fields = QJsonDocument::fromJson(bytes).object();
    // The defaults of -1 turn a missing or mistyped number into a negative one, so it is refused
    // like a negative number in the record. From here on checkDone() may read these fields without
    // checking them again.
    if (bytes.size() > MaxRecordBytes || !isSha256(fields.value(QStringLiteral("job_sha256"))) ||
        !isSha256(fields.value(QStringLiteral("sha256"))) || fields.value(QStringLiteral("bytes")).toInteger(-1) < 0 ||
        fields.value(QStringLiteral("pages")).toInt(-1) < 0 || !fields.value(QStringLiteral("settings")).isObject())
        return {{}, QStringLiteral("the record \"%1\" cannot be read").arg(path)};
    return {fields, {}};
}

// The names of the settings that differ, as a reason gives them.
QStringList changedSettings(const QJsonObject& recorded, const QJsonObject& wanted) {
    QStringList changed;
    // Only keys in SettingNames are compared: a setting added to settingsShapingOutput() needs an
    // entry there too, or a change of it goes unnoticed. A key that one side lacks counts as
    // changed.
    for (const auto& [key, name] : SettingNames)
        if (recorded.value(QLatin1String(key)) != wanted.value(QLatin1String(key))) changed << QLatin1String(name);
    return changed;
}

// The error is passed in and not read from errno here, so that a caller can also name one no
// system call reported, as makeRecordsFolder() does with ENOTDIR.
[[noreturn]] void cannot(const QString& what, const QString& path, int error) {
    throw std::runtime_error(QStringLiteral("cannot %1 \"%2\": %3")
                                 .arg(what, path, QString::fromLocal8Bit(std::strerror(error)))
                                 .toStdString());
}

// The records folder beside the output, created when missing; never a link,
// which would put the records of this folder somewhere else.
void makeRecordsFolder(const QString& output) {
    const QString folder = recordsFolderOf(output);
    const QByteArray name = QFile::encodeName(folder);
    // EEXIST is no failure, as another process may have made the folder first. It says only that
    // the name is taken, so what has it is checked next.
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
        cannot(QStringLiteral("create the folder"), folder, errno);
    struct stat status {};
    // lstat() and not stat(): a link to a folder must show up as a link and fail the check below.
    if (::lstat(name.constData(), &status) != 0) cannot(QStringLiteral("open the folder"), folder, errno);
    if (!S_ISDIR(status.st_mode)) cannot(QStringLiteral("use the folder"), folder, ENOTDIR);
}

} // namespace

// Holds what is the same for every job of a call; doneFingerprint() adds the "pictures" entry,
// which depends on the job. As the program version is among the values, a record made by another
// version never matches.
QJsonObject settingsShapingOutput(const RenderSettings& settings) {
    const QJsonObject footer{{QStringLiteral("hotline"), settings.job.footer.hotline},
                             {QStringLiteral("website"), settings.job.footer.website}};
    return QJsonObject{{QStringLiteral("format"), formatName(settings.format)},
                       {QStringLiteral("pdfa"), settings.pdfA},
                       {QStringLiteral("password"), passwordRule(settings.password)},
                       {QStringLiteral("owner_password_file"), !settings.ownerPassword.isEmpty()},
                       {QStringLiteral("delimiter"), QString(QLatin1Char(settings.job.delimiter))},
                       {QStringLiteral("quote"), QString(QLatin1Char(settings.job.quote))},
                       {QStringLiteral("footer"), footer},
                       {QStringLiteral("version"), QStringLiteral(SLIPFORGE_VERSION)}};
}

DoneFingerprint doneFingerprint(const jobrun::JobRun& run, const RenderSettings& settings) {
    QJsonObject made = settingsShapingOutput(settings);
    made.insert(QStringLiteral("pictures"), picturesSha256(run, settings.job.pictureFolder));
    return {run.sha256(), made};
}

// Goes from cheap to costly: the kind of file, the record, the job's digest, the settings, and the
// output's own size and digest last. The first difference ends the check and gives the reason.
DoneCheck checkDone(const QString& output, const DoneFingerprint& wanted) {
    DoneCheck check;
    struct stat status {};
    // Leaves `reason` empty, which tells the caller there was nothing to keep.
    if (::lstat(QFile::encodeName(output).constData(), &status) != 0) return check;
    if (S_ISLNK(status.st_mode)) {
        check.reason = QStringLiteral("\"%1\" is a symbolic link, not an output").arg(output);
        return check;
    }
    if (!S_ISREG(status.st_mode)) {
        check.reason = QStringLiteral("\"%1\" is not a regular file").arg(output);
        return check;
    }
    const StoredRecord record = readRecord(output);
    if (!record.problem.isEmpty()) {
        check.reason = record.problem;
        return check;
    }
    if (record.fields.value(QStringLiteral("job_sha256")).toString() != wanted.jobSha256) {
        check.reason = QStringLiteral("the job file has changed since \"%1\" was made").arg(output);
        return check;
    }
    const QStringList changed =
        changedSettings(record.fields.value(QStringLiteral("settings")).toObject(), wanted.settings);
    if (!changed.isEmpty()) {
        check.reason =
            QStringLiteral("\"%1\" was made with other settings (%2)").arg(output, changed.join(QLatin1String(", ")));
        return check;
    }
    try {
        // `output` stays filled in even if the comparison below fails, so `done` has to be looked
        // at before it is used.
        check.output = describeOutput(output);
    } catch (const std::runtime_error& error) {
        check.reason = QString::fromStdString(error.what());
        return check;
    }
    // Catches an output edited or replaced after its record was written, which the job and the
    // settings cannot show.
    if (check.output.bytes != record.fields.value(QStringLiteral("bytes")).toInteger() ||
        check.output.sha256 != record.fields.value(QStringLiteral("sha256")).toString()) {
        check.reason = QStringLiteral("\"%1\" has changed since it was made").arg(output);
        return check;
    }
    check.done = true;
    // The page count comes from the record; the output is not opened to count them.
    check.pages = record.fields.value(QStringLiteral("pages")).toInt();
    return check;
}

void forgetDone(const QString& output) {
    const QString path = recordPath(output);
    // ENOENT and ENOTDIR both mean that no record can be at this path, which is all the caller
    // needs, so forgetting an output twice or one never recorded succeeds.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT && errno != ENOTDIR)
        cannot(QStringLiteral("remove the record"), path, errno);
}

void recordDone(const QString& output, const DoneFingerprint& made, const OutputFile& written, int pages) {
    makeRecordsFolder(output);
    // readRecord() and checkDone() look these keys up by the same names, and readRecord() refuses
    // a record that lacks one of them.
    const QJsonObject record{{QStringLiteral("job_sha256"), made.jobSha256},
                             {QStringLiteral("settings"), made.settings},
                             {QStringLiteral("bytes"), written.bytes},
                             {QStringLiteral("sha256"), written.sha256},
                             {QStringLiteral("pages"), pages}};
    // Not waited for on the disk: a record lost or cut short by a power
    // failure vouches for nothing, and its job is only rendered again.
    jobrun::writeRebuildableFile(recordPath(output), QStringLiteral("skip-done record"),
                                 QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
}

int removeAbandonedFiles(const std::vector<JobOutput>& outputs, OutputFormat format) {
    if (format == OutputFormat::Png) return 0;
    // Grouped so that each folder is swept once with all its names: "out/b1.pdf" and "out/b2.pdf"
    // make one entry, "out", with two names.
    std::map<QString, std::unordered_set<std::string>> namesByFolder;
    for (const JobOutput& job : outputs) {
        const QFileInfo output(job.output);
        namesByFolder[output.path()].insert(QFile::encodeName(output.fileName()).toStdString());
    }
    int removed = 0;
    for (const auto& [folder, names] : namesByFolder) {
        removed += jobrun::removeAbandonedOutputs(folder, names);
        std::unordered_set<std::string> records;
        // Must give the names recordPath() gives: "b1.pdf" becomes "b1.pdf.json".
        for (const std::string& name : names) records.insert(name + ".json");
        removed += jobrun::removeAbandonedOutputs(QDir(folder).filePath(RecordsFolder), records);
    }
    return removed;
}

} // namespace slipforge::tools
