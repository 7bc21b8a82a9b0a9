#include "OutputFile.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::docframe {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

std::string cannotWrite(const QString& kind, const QString& path, const QString& reason) {
    return QStringLiteral("Cannot write the %1 file \"%2\": %3.")
        .arg(kind, QDir::toNativeSeparators(path), reason)
        .toStdString();
}

unsigned newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~unsigned(mask);
}

CheckedFileDevice::CheckedFileDevice(int fd, QString path) : fd_(fd), path_(std::move(path)) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedFileDevice::~CheckedFileDevice() {
    if (fd_ >= 0) ::close(fd_);
}

qint64 CheckedFileDevice::writeData(const char* data, qint64 length) {
    if (error_ != 0 || fd_ < 0) return -1;
    qint64 written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd_, data + written, std::size_t(length - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : ENOSPC;
            setErrorString(systemReason(error_));
            return -1;
        }
        written += n;
    }
    return written;
}

void CheckedFileDevice::finish(const QString& kind) {
    if (error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    QIODevice::close();
    throwIfFailed(kind);
}

void CheckedFileDevice::throwIfFailed(const QString& kind) const {
    if (error_ != 0) throw EngineError(cannotWrite(kind, path_, systemReason(error_)));
}

OutputFile::OutputFile(const QString& path, QString kind) : path_(path), kind_(std::move(kind)) {
    const QFileInfo info(path);
    std::string pattern =
        QFile::encodeName(QDir(info.path()).filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName()))).toStdString();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw EngineError(cannotWrite(kind_, path, systemReason(errno)));
    temporary_ = pattern;
    registration_ = std::make_unique<TemporaryPath>(temporary_, TemporaryPath::Kind::File);
    ::fchmod(fd, newFileMode());
    device_ = std::make_unique<CheckedFileDevice>(fd, path);
}

OutputFile::~OutputFile() {
    device_.reset();
    if (!committed_) ::unlink(temporary_.c_str());
}

QIODevice& OutputFile::device() { return *device_; }

void OutputFile::throwIfWriteFailed() const { device_->throwIfFailed(kind_); }

void OutputFile::commit() {
    device_->finish(kind_);
    if (::rename(temporary_.c_str(), QFile::encodeName(path_).constData()) != 0)
        throw EngineError(cannotWrite(kind_, path_, systemReason(errno)));
    committed_ = true;
}

} // namespace slipforge::docframe
