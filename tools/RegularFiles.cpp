#include "RegularFiles.h"

#include "RenderOptions.h"
#include "jobrun/InputFiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

[[noreturn]] void refuse(const QString& verb, const QString& kind, const QString& path, const QString& reason) {
    throw UsageError(QStringLiteral("cannot %1 the %2 \"%3\": %4").arg(verb, kind, path, reason).toStdString());
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Takes an open descriptor of a regular file into `file`, blocking again as
// files do; closes it and refuses anything else.
void adopt(QFile& file, int fd, QIODevice::OpenMode mode, const QString& verb, const QString& kind,
           const QString& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        ::close(fd);
        refuse(verb, kind, path,
               status.st_mode == 0 ? systemReason(error) : jobrun::notRegularReason(status.st_mode, kind));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(verb, kind, path, file.errorString());
    }
}

} // namespace

void openRegularForReading(QFile& file, const QString& path, const QString& kind) {
    const QString verb = QStringLiteral("open");
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) refuse(verb, kind, path, systemReason(errno));
    adopt(file, fd, QIODevice::ReadOnly, verb, kind, path);
}

void openRegularForAppending(QFile& file, const QString& path, const QString& kind) {
    const QString verb = QStringLiteral("create");
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening a device for writing may already act
    // on it, and a FIFO without a reader cannot be opened without waiting.
    if (struct stat status{}; ::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        refuse(verb, kind, path, jobrun::notRegularReason(status.st_mode, kind));
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) refuse(verb, kind, path, systemReason(errno));
    adopt(file, fd, QIODevice::WriteOnly | QIODevice::Unbuffered, verb, kind, path);
}

} // namespace slipforge::tools
