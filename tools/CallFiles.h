#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace slipforge::tools {

// The files one call of slipforge-render reads or has already decided to
// write, so that nothing it writes replaces another of them: outputs are
// renamed over whatever has their name, and a report is written into it.
// Files are the same when they are the same device and inode, or when their
// absolute paths are the same once cleaned (for those not there yet).
class CallFiles {
public:
    // A file named in messages by `description` ("the job file \"a.job\"").
    void add(const QString& path, const QString& description);
    // The description of the file that writing `path` would replace, if any.
    std::optional<QString> collisionWith(const QString& path) const;

private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;   // device, inode
    struct IdentityHash {
        std::size_t operator()(const Identity& identity) const {
            return std::hash<std::uint64_t>()(identity.first * 0x9E3779B97F4A7C15ull ^ identity.second);
        }
    };

    QHash<QString, QString> byPath_;
    std::unordered_map<Identity, QString, IdentityHash> byIdentity_;
};

// The absolute, cleaned form of `path`, without resolving links, taken from
// the folder the call started in.
QString absoluteCleanPath(const QString& path);

// Refuses (UsageError) a path an output may not be written to: anything
// under /dev, /proc or /sys, by its own name or through any link on the way,
// and anything there now that is not a regular file (a FIFO, a device, a
// folder). `what` names it in the message ("the output \"x\" of the job
// \"y\"", "the report \"r\""); `advice` says what to do instead.
void refuseUnwritableTarget(const QString& path, const QString& what, const QString& advice);

} // namespace slipforge::tools
