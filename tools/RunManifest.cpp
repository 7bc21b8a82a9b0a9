/*
 * Binds an output folder to one run through a small JSON file. describeRun() turns a call's list,
 * shard count, options and pictures into an object; claimRun() tries to create the file from it
 * and, when one is already there, hands over to compareWithRun(), which names each differing
 * entry. checkRunList() looks at the list entry alone. The file is the only state shared between
 * calls, so its creation has to be atomic, and mismatches leave through refuse() as a UsageError.
 */
#include "RunManifest.h"

#include "CallFiles.h"
#include "DoneManifest.h"
#include "PictureDigest.h"
#include "RegularFiles.h"
#include "jobrun/JobRun.h"
#include "jobrun/ProcessInterruptionsHeld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

const QString ManifestName = QStringLiteral(".slipforge-run.json");
constexpr qint64 MaxManifestBytes = qint64{64} * 1024; // a manifest is about one kilobyte

// Being [[noreturn]], it may stand as the last statement of a function that returns a value, as in
// compareWithRun().
[[noreturn]] void refuse(const QString& message) { throw UsageError(message.toStdString()); }

// What a difference in each entry is called in a message.
QString entryName(const QString& key) {
    static const QHash<QString, QString> names{
        {QStringLiteral("list"), QStringLiteral("the job list (its content or order)")},
        {QStringLiteral("shards"), QStringLiteral("the shard count (--shard I/N)")},
        {QStringLiteral("format"), QStringLiteral("--format")},
        {QStringLiteral("dpi"), QStringLiteral("--dpi")},
        {QStringLiteral("delimiter"), QStringLiteral("--delimiter")},
        {QStringLiteral("quote"), QStringLiteral("--quote")},
        {QStringLiteral("pdfa"), QStringLiteral("--pdfa")},
        {QStringLiteral("password"), QStringLiteral("--password")},
        {QStringLiteral("owner_password_file"), QStringLiteral("--owner-password-file")},
        {QStringLiteral("root"), QStringLiteral("--root")},
        {QStringLiteral("hash_folders"), QStringLiteral("--hash-folders")},
        {QStringLiteral("max_attempts"), QStringLiteral("--max-attempts")},
        {QStringLiteral("footer"), QStringLiteral("the footer contacts of the settings file (slipforge.ini)")},
        {QStringLiteral("pictures"), QStringLiteral("the pictures (--pictures, or the settings folder's)")},
        {QStringLiteral("version"), QStringLiteral("the program version")},
    };
    // A key without a wording here is named by itself, so an entry that only the other manifest
    // has can still be reported.
    return names.value(key, key);
}

// Keyed by file name without the folder: the same pictures kept in another folder give an equal
// object, and one changed picture makes the whole "pictures" entry differ.
QJsonObject allPictures(const QDir& folder) {
    QJsonObject pictures;
    for (const QString& name : jobrun::everyPictureFile())
        pictures.insert(name, QString::fromLatin1(pictureSha256(folder.filePath(name))));
    return pictures;
}

QJsonObject readManifest(const QString& path) {
    QFile file;
    openRegularForReading(file, path, QStringLiteral("run manifest"));
    // One byte more than the limit is asked for, so a file of exactly 65536 bytes passes and a
    // longer one shows itself by returning 65537. An empty file fails below as no JSON.
    const QByteArray bytes = file.read(MaxManifestBytes + 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (bytes.size() > MaxManifestBytes || error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().contains(QStringLiteral("list")))
        refuse(QStringLiteral("the run manifest \"%1\" is damaged or no run manifest; remove it to start another "
                              "run in its folder")
                   .arg(path));
    return document.object();
}

// Writes `run` under a temporary name and links it into place: link() never
// replaces, so of two calls starting at once exactly one writes the manifest
// and the other finds it.
bool writeExclusively(const QString& path, const QJsonObject& run) {
    // A signal between making the temporary and removing it would leave it
    // behind; the file is a kilobyte, so the wait is short.
    const jobrun::InterruptionsHeld held;
    const QByteArray bytes = QJsonDocument(run).toJson(QJsonDocument::Indented);
    const QByteArray target = QFile::encodeName(path);
    // The temporary lies in the folder of the target because link() cannot cross file systems.
    // mkstemp() replaces the six X in this array, which afterwards holds the name to link and
    // unlink.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        refuse(QStringLiteral("cannot write the run manifest \"%1\": %2")
                   .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    qint64 written = 0;
    // write() may take fewer bytes than offered, so each round goes on from what is written. An
    // interrupted call is repeated; another failure leaves `written` short, which the next check
    // sees.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    // The content is flushed before the name is linked, so the manifest's name is not given to
    // bytes that may still be lost.
    const bool whole = written == bytes.size() && ::fsync(fd) == 0;
    // Kept now, since close() may overwrite errno; linkErrno is kept before unlink() for the same
    // reason.
    const int writeErrno = errno;
    ::close(fd);
    // A partly written file is not linked. link() fails with EEXIST when anything bears the
    // target's name, even a symbolic link.
    const bool linked = whole && ::link(temporary.constData(), target.constData()) == 0;
    const int linkErrno = errno;
    ::unlink(temporary.constData());
    // The refusals come only after the temporary is closed and removed, so a failure leaves
    // nothing behind.
    if (!whole)
        refuse(QStringLiteral("cannot write the run manifest \"%1\": %2")
                   .arg(path, QString::fromLocal8Bit(std::strerror(writeErrno))));
    // EEXIST is the one failure that is no error: it returns false, and the caller compares
    // instead.
    if (!linked && linkErrno != EEXIST)
        refuse(QStringLiteral("cannot write the run manifest \"%1\": %2")
                   .arg(path, QString::fromLocal8Bit(std::strerror(linkErrno))));
    return linked;
}

// Names the entries in which the two objects differ, in key order; empty when they match. With
// "dpi" 300 on one side and 150 on the other, the result holds "--dpi".
QStringList differences(const QJsonObject& run, const QJsonObject& wanted) {
    QStringList names;
    // Keys of both sides are needed: one present on a single side reads as undefined on the other
    // and so counts as a difference.
    QStringList keys = run.keys() + wanted.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString& key : keys) {
        // The nested object is compared entry by entry so that the message names single options.
        // If one side lacks it, toObject() gives an empty object and the other side's options are
        // all named.
        if (key == QLatin1String("options")) {
            names << differences(run.value(key).toObject(), wanted.value(key).toObject());
            continue;
        }
        if (run.value(key) != wanted.value(key)) names << entryName(key);
    }
    return names;
}

} // namespace

QString runManifestPath(const QString& outputFolder) { return QDir(outputFolder).filePath(ManifestName); }

QJsonObject describeRun(const RenderOptions& options, const ListDigest& list, const RenderSettings& settings) {
    QJsonObject shaping = settingsShapingOutput(settings);
    // The resolution shapes only PNG output. Other formats record 0, so a different --dpi does not
    // make their rerun another run.
    shaping.insert(QStringLiteral("dpi"), options.format == OutputFormat::Png ? options.dpi : 0);
    // An absolute path lets calls from different working folders match when they mean the same
    // root; no root stays an empty text.
    shaping.insert(QStringLiteral("root"), options.root.isEmpty() ? QString() : absoluteCleanPath(options.root));
    shaping.insert(QStringLiteral("hash_folders"), options.hashFolders);
    shaping.insert(QStringLiteral("pictures"), allPictures(settings.job.pictureFolder));
    // Only the shard count is recorded, not the index, so calls for different shards of one run
    // describe the same manifest.
    return QJsonObject{
        {QStringLiteral("list"),
         QJsonObject{{QStringLiteral("sha256"), list.sha256}, {QStringLiteral("jobs"), double(list.jobs)}}},
        {QStringLiteral("shards"), double(options.shard.count)},
        {QStringLiteral("options"), shaping},
    };
}

RunMatch compareWithRun(const QString& outputFolder, const QJsonObject& run) {
    const QString path = runManifestPath(outputFolder);
    // exists() follows links and is false for one whose target is gone. The second test keeps such
    // a link from passing as no manifest.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return RunMatch::NoManifest;
    const QStringList differ = differences(readManifest(path), run);
    if (differ.isEmpty()) return RunMatch::Matches;
    refuse(QStringLiteral("this call is not the run begun in \"%1\": it differs in %2. Give the run's list and "
                          "options (see \"%3\"), or remove that file to start another run in this folder")
               .arg(outputFolder, differ.join(QStringLiteral(", ")), path));
}

void claimRun(const QString& outputFolder, const QJsonObject& run) {
    // Writing is tried first, without asking whether the file exists: a question beforehand would
    // leave a gap in which another call could write it.
    if (writeExclusively(runManifestPath(outputFolder), run)) return;
    compareWithRun(outputFolder, run); // another call wrote it first
}

void checkRunList(const QString& path, const ListDigest& list) {
    const QJsonObject manifest = readManifest(path);
    const QJsonObject listed = manifest.value(QStringLiteral("list")).toObject();
    // Numbers are compared as double because describeRun() stores them so. A missing entry reads
    // as an empty text or 0.
    if (listed.value(QStringLiteral("sha256")).toString() != list.sha256 ||
        listed.value(QStringLiteral("jobs")).toDouble() != double(list.jobs))
        refuse(QStringLiteral("the job list is not the one the run manifest \"%1\" names (%2 jobs, SHA-256 %3); "
                              "merge with the list the run was made from")
                   .arg(path, QString::number(qint64(listed.value(QStringLiteral("jobs")).toDouble())),
                        listed.value(QStringLiteral("sha256")).toString()));
}

} // namespace slipforge::tools
