#include "OutputFile.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dirent.h>

#include <fcntl.h>
#include <sys/file.h>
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

void CheckedFileDevice::finish(const QString& kind, Durability durability) {
    if (durability == Durability::OnDisk && error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    QIODevice::close();
    throwIfFailed(kind);
}

void CheckedFileDevice::throwIfFailed(const QString& kind) const {
    if (error_ != 0) throw EngineError(cannotWrite(kind, path_, systemReason(error_)));
}

namespace {

constexpr int SuffixLength = 6; // as mkstemp's "XXXXXX"
constexpr int CreateAttempts = 100;

std::string randomSuffix() {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(SuffixLength, ' ');
    for (char& c : suffix) c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return suffix;
}

bool isSuffix(std::string_view text) {
    const auto alphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    return text.size() == SuffixLength && std::all_of(text.begin(), text.end(), alphanumeric);
}

// Whether `name` in `folder` is the regular file open as `fd` (and no link to anything).
bool isSameFile(int folder, const std::string& name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Creates ".<finalName>.XXXXXX" in `folder` and locks it; returns its
// descriptor, or -1 with errno set. A file that another process's cleaner
// locked or removed in the instant between its creation and its lock is given
// up for a new name.
int createLockedTemporary(int folder, const std::string& finalName, std::string& temporary) {
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const std::string name = "." + finalName + "." + randomSuffix();
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        // Where the file system has no locks, the file is written unlocked:
        // a cleaner cannot lock it either, so it never removes it.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!taken && isSameFile(folder, name, fd)) {
            temporary = name;
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

OutputFile::OutputFile(const QString& path, QString kind, CheckedFileDevice::Durability durability)
    : path_(path), kind_(std::move(kind)), durability_(durability) {
    try {
        create();
    } catch (...) {
        release();
        throw;
    }
}

void OutputFile::create() {
    const QFileInfo info(path_);
    const QByteArray folder = QFile::encodeName(info.path());
    name_ = QFile::encodeName(info.fileName()).toStdString();
    // O_PATH: the folder is only a place to name files in, which needs no read permission.
    folder_ = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // An interruption between creating the temporary and registering it would leave it behind.
    const UninterruptedScope held;
    const int fd = folder_ < 0 ? -1 : createLockedTemporary(folder_, name_, temporary_);
    if (fd < 0) throw EngineError(cannotWrite(kind_, path_, systemReason(errno)));
    device_ = std::make_unique<CheckedFileDevice>(fd, path_);
    lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock_ < 0) throw EngineError(cannotWrite(kind_, path_, systemReason(errno)));
    registration_ = std::make_unique<TemporaryPath>(folder.toStdString() + "/" + temporary_, TemporaryPath::Kind::File);
    ::fchmod(fd, newFileMode());
}

OutputFile::~OutputFile() { release(); }

void OutputFile::release() noexcept {
    device_.reset();
    // Removed while still locked, so that no cleaner ever sees it unlocked.
    if (!committed_ && !temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
    if (lock_ >= 0) ::close(lock_);
    if (folder_ >= 0) ::close(folder_);
    lock_ = folder_ = -1;
    temporary_.clear();
}

QIODevice& OutputFile::device() { return *device_; }

void OutputFile::throwIfWriteFailed() const { device_->throwIfFailed(kind_); }

void OutputFile::commit() {
    device_->finish(kind_, durability_);
    const auto replaced = [&](const char* when) {
        return EngineError(
            cannotWrite(kind_, path_, QStringLiteral("its temporary file was replaced %1").arg(QLatin1String(when))));
    };
    if (!isSameFile(folder_, temporary_, lock_)) throw replaced("while it was written");
    // A rename replaces whatever has the name: a FIFO or a device there is
    // kept, not turned into a file (a link is replaced, never written through).
    if (struct stat there{}; ::fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                             !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
        throw EngineError(cannotWrite(kind_, path_, QStringLiteral("a file that is no regular file has that name")));
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        throw EngineError(cannotWrite(kind_, path_, systemReason(errno)));
    committed_ = true;
    registration_.reset();
    // Replaced in the instant between the check and the rename: what was put
    // in place is not this file, so it is taken away again.
    if (!isSameFile(folder_, name_, lock_)) {
        ::unlinkat(folder_, name_.c_str(), 0);
        throw replaced("while it was put in place");
    }
}

int removeAbandonedTemporaries(const QString& folder, const std::unordered_set<std::string>& finalNames) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        // ".<final name>.XXXXXX"
        if (name.size() < SuffixLength + 3 || name.front() != '.' || name[name.size() - SuffixLength - 1] != '.' ||
            !isSuffix(std::string_view(name).substr(name.size() - SuffixLength)) ||
            !finalNames.count(name.substr(1, name.size() - SuffixLength - 2)))
            continue;
        const int file = ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) continue;
        if (::flock(file, LOCK_EX | LOCK_NB) == 0 && isSameFile(fd, name, file) && ::unlinkat(fd, name.c_str(), 0) == 0)
            ++removed;
        ::close(file);
    }
    ::closedir(entries);
    return removed;
}

} // namespace slipforge::docframe
