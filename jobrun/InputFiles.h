#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace slipforge::jobrun {

// Where a file is: two names with the same device and inode name one file.
struct FilePlace {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The place of the file `path` names now (links followed), if any.
std::optional<FilePlace> placeOf(const QString& path);

// Why a file of type `mode` (stat's st_mode) is no `kind` ("job list"): a
// folder, a pipe, a device, a socket.
QString notRegularReason(std::uint32_t mode, const QString& kind);

// A small input file as read, with its type and permission bits.
struct InputFile {
    QByteArray bytes;
    std::uint32_t mode = 0;
};

// Reads a small input file (at most `sizeLimit` bytes) by the rules a job
// file is read by: one descriptor, a regular file only, nothing that blocks.
// `kind` names it in the messages ("password file"). Throws job::JobError
// "Cannot open file <path>: <reason>".
InputFile readInputFile(const QString& path, std::uint64_t sizeLimit, const QString& kind);

} // namespace slipforge::jobrun
