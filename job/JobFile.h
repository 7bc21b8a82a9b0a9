#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace slipforge::job {

// What tells one file from another that later takes its name: a host may
// write the next job under the same path while this one is still printing.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Job files are a few kilobytes; the limit keeps a wrong path (a device, a
// runaway log) from taking the machine's memory.
inline constexpr std::uint64_t DefaultJobSizeLimit = std::uint64_t{256} << 20;

struct JobFile {
    std::string bytes;
    FileIdentity identity;
    std::uint32_t mode = 0; // type and permission bits, as stat gives them
};

// Reads the whole file through one descriptor. Only a regular file is read: a
// FIFO, device or folder is refused without blocking, and so is a file larger
// than sizeLimit. Throws JobError starting "Cannot open file <path>" and
// followed by the reason.
JobFile readJobFile(const std::string& path, std::uint64_t sizeLimit = DefaultJobSizeLimit);

// The same rules for any small input file; `kind` names it in the messages
// ("settings file").
JobFile readRegularFile(const std::string& path, std::uint64_t sizeLimit, const std::string& kind);

// Why a file of type `mode` (stat's st_mode) is no `kind` ("job file"): a
// folder, a pipe, a device, a socket.
std::string notRegularReason(std::uint32_t mode, const std::string& kind);

// The identity of the file the path names now, if any (links followed).
std::optional<FileIdentity> identityOf(const std::string& path);

} // namespace slipforge::job
