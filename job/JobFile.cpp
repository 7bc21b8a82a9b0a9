/*
 * Reads a whole regular file into memory and records which file it was. Type, size, identity and
 * bytes all come from one open descriptor, so they belong to the same file even if the path is
 * given to another one meanwhile. Failures on the way become a JobError through cannotOpen().
 * identityOf() asks the path again later, so that a caller can compare the result with the
 * identity kept in JobFile.
 */
#include "JobFile.h"

#include "JobError.h"

#include "memory/FreshPages.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::job {

namespace {

FileIdentity identityFrom(const struct stat& status) {
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

[[noreturn]] void cannotOpen(const std::string& path, const std::string& reason) {
    throw JobError("Cannot open file " + path + ": " + reason);
}

// Owns the descriptor and closes it on every way out, the thrown errors included. It cannot be
// copied, since two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

JobFile readJobFile(const std::string& path, std::uint64_t sizeLimit) {
    return readRegularFile(path, sizeLimit, "job file");
}

JobFile readRegularFile(const std::string& path, std::uint64_t sizeLimit, const std::string& kind) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) cannotOpen(path, std::strerror(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) cannotOpen(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) cannotOpen(path, notRegularReason(status.st_mode, kind));
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > sizeLimit)
        cannotOpen(path, "the file has " + std::to_string(size) + " bytes, more than the limit of " +
                             std::to_string(sizeLimit) + " bytes for a " + kind);

    JobFile job{std::string(), identityFrom(status), static_cast<std::uint32_t>(status.st_mode)};
    try {
        // The buffer gets its full capacity first, so the resize after populate() stays in the
        // same memory.
        job.bytes.reserve(static_cast<std::size_t>(size));
        memory::populate(job.bytes.data(), static_cast<std::size_t>(size));
        job.bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        cannotOpen(path, "not enough memory to read its " + std::to_string(size) + " bytes");
    }
    std::size_t got = 0;
    // A file that grows while it is read is cut at the size it had when opened,
    // so the identity kept for deleting it stays the one that was read.
    while (got < job.bytes.size()) {
        const ssize_t n = ::read(file.get(), job.bytes.data() + got, job.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) cannotOpen(path, std::strerror(errno));
        // The file became shorter since fstat. The resize after the loop then drops the unread
        // rest: of 1000 bytes expected and 600 read, 600 stay, while identity.size remains 1000.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    job.bytes.resize(got);
    return job;
}

std::string notRegularReason(std::uint32_t mode, const std::string& kind) {
    if (S_ISDIR(mode)) return "it is a folder, not a " + kind;
    if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a " + kind;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a " + kind;
    if (S_ISSOCK(mode)) return "it is a socket, not a " + kind;
    return "it is not a regular file";
}

std::optional<FileIdentity> identityOf(const std::string& path) {
    // stat follows links as the open above does, so a link compares equal to the file read through
    // it. Any failure, not just a missing file, gives no identity.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return identityFrom(status);
}

} // namespace slipforge::job
