#pragma once

#include "Promise.h"

#include <QString>

#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace slipforge::fuzz {

// A file in memory with a path, for code under test that opens what it reads
// by path: each input is written into it, and no folder is shared with anyone.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd_(::memfd_create(name, 0)) {
        require(fd_ >= 0, "the in-memory file exists");
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { ::close(fd_); }

    void write(std::string_view bytes) const {
        require(::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()),
                "the input is written");
    }
    // Opening the path opens the file anew, at its start.
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

private:
    int fd_;
};

} // namespace slipforge::fuzz
