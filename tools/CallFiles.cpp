#include "CallFiles.h"

#include "RenderOptions.h"
#include "jobrun/InputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

std::optional<FileKey> identity(const QString& path) {
    const std::optional<jobrun::FilePlace> file = jobrun::placeOf(path);
    if (!file) return std::nullopt;
    return FileKey{file->device, file->inode};
}

bool isSystemPath(const QString& absolutePath) {
    for (const QLatin1String root : {QLatin1String("/dev"), QLatin1String("/proc"), QLatin1String("/sys")})
        if (absolutePath.startsWith(root) &&
            (absolutePath.size() == root.size() || absolutePath.at(root.size()) == QLatin1Char('/')))
            return true;
    return false;
}

// Whether QDir::cleanPath would leave an absolute path as it is: lists name
// their jobs that way, and a million of them need not be copied.
bool isAbsoluteAndClean(const QString& path) {
    if (!path.startsWith(QLatin1Char('/'))) return false;
    // No part of it empty, "." or "..", and no "/" at its end (but for "/").
    qsizetype partStart = 1;
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != QLatin1Char('/')) continue;
        const qsizetype length = i - partStart;
        if (length == 0) return path.size() == 1;
        if (path.at(partStart) == QLatin1Char('.') &&
            (length == 1 || (length == 2 && path.at(partStart + 1) == QLatin1Char('.'))))
            return false;
        partStart = i + 1;
    }
    return true;
}

[[noreturn]] void refuse(const QString& what, const QString& reason, const QString& advice) {
    throw UsageError(QStringLiteral("%1 %2; %3").arg(what, reason, advice).toStdString());
}

// Follows at most this many links, as the system does before it gives up.
constexpr int MaxLinks = 40;

// The canonical path of a folder, or empty when it does not exist; asked of
// the system once a folder.
QString canonicalFolder(const QString& folder) {
    static QHash<QString, QString> known;
    if (const auto found = known.constFind(folder); found != known.constEnd()) return *found;
    QString canonical = QFileInfo(folder).canonicalFilePath();
    known.insert(folder, canonical);
    return canonical;
}

} // namespace

QString absoluteCleanPath(const QString& path) {
    // slipforge-render never changes its folder; asking for it once keeps
    // planning a million outputs from asking a million times.
    if (isAbsoluteAndClean(path)) return path;
    static const QDir start = QDir::current();
    return QDir::cleanPath(start.absoluteFilePath(path));
}

namespace {

QString resolveFolderOf(const QString& clean) {
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return clean;
    const QString folder = canonicalFolder(clean.left(slash));
    if (folder.isEmpty()) return clean;
    return folder == QLatin1String("/") ? clean.mid(slash) : folder + clean.mid(slash);
}

const QString SystemFile = QStringLiteral("is a system file under /dev, /proc or /sys");

} // namespace

QString folderResolvedPath(const QString& path) { return resolveFolderOf(absoluteCleanPath(path)); }

void refuseSystemFolder(const QString& path, const std::function<QString()>& what, const QString& advice) {
    const QString clean = absoluteCleanPath(path);
    if (isSystemPath(clean) || isSystemPath(resolveFolderOf(clean))) refuse(what(), SystemFile, advice);
}

void CallFiles::add(const QString& path, const QString& description) {
    byPath_.insert(absoluteCleanPath(path), description);
    byPath_.insert(folderResolvedPath(path), description);
    if (const auto id = identity(path)) byIdentity_.emplace(*id, description);
}

void CallFiles::addJob(const QString& path) {
    const QString resolved = folderResolvedPath(path);
    jobsByPath_.emplace_back(qHash(resolved, 0), jobs_.size());
    jobFolders_.insert(resolved.left(resolved.lastIndexOf(QLatin1Char('/'))));
    jobs_ << path;
    jobsSorted_ = false;
}

std::optional<QString> CallFiles::jobAt(const QString& resolved) const {
    // Most outputs are in folders that hold no job: those need no search.
    if (!jobFolders_.contains(resolved.left(resolved.lastIndexOf(QLatin1Char('/'))))) return std::nullopt;
    if (!jobsSorted_) {
        std::sort(jobsByPath_.begin(), jobsByPath_.end());
        jobsSorted_ = true;
    }
    const std::size_t digest = qHash(resolved, 0);
    for (auto it = std::lower_bound(jobsByPath_.begin(), jobsByPath_.end(), std::pair{digest, qsizetype(0)});
         it != jobsByPath_.end() && it->first == digest; ++it)
        if (folderResolvedPath(jobs_[it->second]) == resolved)
            return QStringLiteral("the job file \"%1\"").arg(jobs_[it->second]);
    return std::nullopt;
}

std::optional<QString> CallFiles::collisionWith(const QString& path) const {
    return collisionWith(path, identity(path));
}

std::optional<QString> CallFiles::collisionWith(const QString& path, const std::optional<FileKey>& there) const {
    const QString clean = absoluteCleanPath(path);
    const QString resolved = resolveFolderOf(clean);
    for (const QString& form : {clean, resolved})
        if (const auto named = byPath_.constFind(form); named != byPath_.constEnd()) return *named;
    if (there)
        if (const auto named = byIdentity_.find(*there); named != byIdentity_.end()) return named->second;
    return jobAt(resolved);
}

std::optional<FileKey> refuseUnwritableTarget(const QString& path, const QString& what, const QString& advice) {
    QString current = absoluteCleanPath(path);
    for (int links = 0;; ++links) {
        if (isSystemPath(current)) refuse(what, SystemFile, advice);
        // The folder it is in, links resolved: a link on the way may lead there too.
        const QString folder = QFileInfo(current).path();
        if (const QString realFolder = canonicalFolder(folder); !realFolder.isEmpty() && isSystemPath(realFolder))
            refuse(what, SystemFile, advice);
        const QByteArray name = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(name.constData(), &status) != 0) return std::nullopt; // nothing there yet: the output is new
        if (S_ISREG(status.st_mode))
            return links == 0 ? std::optional(FileKey{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)})
                              : identity(path);
        if (!S_ISLNK(status.st_mode)) refuse(what, QStringLiteral("exists and is not a regular file"), advice);
        if (links == MaxLinks) refuse(what, QStringLiteral("is a chain of too many links"), advice);
        // A link is replaced by the output, never written through; but where
        // it leads says what the caller meant, and /dev/stdout must stay.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target)) return std::nullopt;
        current = QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(QByteArray(target, length))));
    }
}

} // namespace slipforge::tools
