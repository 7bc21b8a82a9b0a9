#include "CallFiles.h"

#include "RenderOptions.h"
#include "job/JobFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

std::optional<std::pair<std::uint64_t, std::uint64_t>> identity(const QString& path) {
    const auto file = job::identityOf(QFile::encodeName(path).toStdString());
    if (!file) return std::nullopt;
    return std::pair{file->device, file->inode};
}

bool isSystemPath(const QString& absolutePath) {
    for (const char* root : {"/dev", "/proc", "/sys"})
        if (absolutePath == QLatin1String(root) || absolutePath.startsWith(QLatin1String(root) + QLatin1Char('/')))
            return true;
    return false;
}

[[noreturn]] void refuse(const QString& what, const QString& reason, const QString& advice) {
    throw UsageError(QStringLiteral("%1 %2; %3").arg(what, reason, advice).toStdString());
}

// Follows at most this many links, as the system does before it gives up.
constexpr int MaxLinks = 40;

} // namespace

QString absoluteCleanPath(const QString& path) {
    // slipforge-render never changes its folder; asking for it once keeps
    // planning a million outputs from asking a million times.
    static const QDir start = QDir::current();
    return QDir::cleanPath(start.absoluteFilePath(path));
}

void CallFiles::add(const QString& path, const QString& description) {
    byPath_.insert(absoluteCleanPath(path), description);
    if (const auto id = identity(path)) byIdentity_.emplace(*id, description);
}

std::optional<QString> CallFiles::collisionWith(const QString& path) const {
    const QString absolute = absoluteCleanPath(path);
    if (const auto named = byPath_.constFind(absolute); named != byPath_.constEnd()) return *named;
    const auto id = identity(path);
    if (id)
        if (const auto named = byIdentity_.find(*id); named != byIdentity_.end()) return named->second;
    return std::nullopt;
}

void refuseUnwritableTarget(const QString& path, const QString& what, const QString& advice) {
    QString current = absoluteCleanPath(path);
    for (int links = 0;; ++links) {
        if (isSystemPath(current)) refuse(what, QStringLiteral("is a system file under /dev, /proc or /sys"), advice);
        // The folder it is in, links resolved: a link on the way may lead there too.
        const QString folder = QFileInfo(current).path();
        if (const QString realFolder = QFileInfo(folder).canonicalFilePath();
            !realFolder.isEmpty() && isSystemPath(realFolder))
            refuse(what, QStringLiteral("is a system file under /dev, /proc or /sys"), advice);
        const QByteArray name = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(name.constData(), &status) != 0) return;   // nothing there yet: the output is new
        if (S_ISREG(status.st_mode)) return;
        if (!S_ISLNK(status.st_mode)) refuse(what, QStringLiteral("exists and is not a regular file"), advice);
        if (links == MaxLinks) refuse(what, QStringLiteral("is a chain of too many links"), advice);
        // A link is replaced by the output, never written through; but where
        // it leads says what the caller meant, and /dev/stdout must stay.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length <= 0 || length >= ssize_t(sizeof target)) return;
        current = QDir::cleanPath(QDir(folder).absoluteFilePath(QFile::decodeName(QByteArray(target, length))));
    }
}

} // namespace slipforge::tools
