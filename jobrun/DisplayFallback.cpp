#include "DisplayFallback.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::jobrun {

void chooseOffscreenWithoutDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

void provideRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    QByteArray folder = qgetenv("TMPDIR");
    // A relative TMPDIR would put the folder in whatever folder the host
    // started the program in.
    if (!folder.startsWith('/')) folder = QByteArrayLiteral("/tmp");
    folder += "/runtime-" + QByteArray::number(getuid());
    struct stat info {};
    const bool usable = (mkdir(folder.constData(), 0700) == 0 || errno == EEXIST) &&
                        lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
                        (info.st_mode & 077) == 0;
    // A folder someone else owns or can read is left to Qt, which then warns.
    if (usable) qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace slipforge::jobrun
