#include "SettingsFolder.h"

#include "job/JobError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>

#include <unistd.h>

namespace slipforge::jobrun {

namespace {

[[noreturn]] void noSettingsFolder(const QString& reason) {
    throw job::JobError(QStringLiteral("Cannot find the settings folder: %1").arg(reason).toStdString());
}

} // namespace

QString settingsFolderFor(const QString& executableFolder) {
    QString folder = QDir::cleanPath(executableFolder);
    const QString installedPrograms = QStringLiteral("/" SLIPFORGE_PACKAGE_BINDIR);
    if (!folder.endsWith(installedPrograms)) return folder;
    const QString root = folder.chopped(installedPrograms.size());
    return root + QStringLiteral("/" SLIPFORGE_PACKAGE_SETTINGSDIR);
}

QString settingsFolderOfProgram(const QByteArray& programLink) {
    const QString program = QFile::decodeName(programLink);
    // A program run from a memory file (memfd) has a link like
    // "/memfd:slipforge (deleted)", which names no folder of its own.
    if (!program.startsWith(QLatin1Char('/')) || program.startsWith(QLatin1String("/memfd:")))
        noSettingsFolder(QStringLiteral("the program runs from \"%1\", which is not a file in a folder; start it from "
                                        "its installed file")
                             .arg(program));
    const QString folder = program.left(program.lastIndexOf(QLatin1Char('/')));
    return settingsFolderFor(folder.isEmpty() ? QStringLiteral("/") : folder);
}

// From /proc rather than QCoreApplication: slipforge-render reads its settings
// before it creates any Qt application. The link is read as it stands, not
// resolved further: a deleted program's path no longer resolves.
QString settingsFolder() {
    char target[PATH_MAX + 1];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length < 0 || length > PATH_MAX)
        noSettingsFolder(QStringLiteral("the program's own path cannot be read from /proc/self/exe (%1); run it where "
                                        "/proc is mounted")
                             .arg(QString::fromLocal8Bit(length < 0 ? std::strerror(errno) : "the path is too long")));
    return settingsFolderOfProgram(QByteArray(target, length));
}

} // namespace slipforge::jobrun
