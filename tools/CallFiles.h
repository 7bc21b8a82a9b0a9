#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // A job of the list outside this call's shard. A list may hold millions:
    // these are kept by identity and path digest alone (24 bytes each), and
    // named in messages by the file they collide with.
    void addListedJob(const QString& path);

    // The description of the file that writing `path` would replace, if any.
    std::optional<QString> collisionWith(const QString& path) const;

private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;   // device, inode
    struct IdentityHash {
        std::size_t operator()(const Identity& identity) const {
            return std::hash<std::uint64_t>()(identity.first * 0x9E3779B97F4A7C15ull ^ identity.second);
        }
    };

    void sortListed() const;

    QHash<QString, QString> byPath_;
    std::unordered_map<Identity, QString, IdentityHash> byIdentity_;
    // Sorted when first looked up.
    mutable std::vector<Identity> listedIdentities_;
    mutable std::vector<std::size_t> listedPaths_;
    mutable bool listedSorted_ = true;
};

// The absolute, cleaned form of `path`, without resolving links.
QString absoluteCleanPath(const QString& path);

// Refuses (UsageError) a path an output may not be written to: anything
// under /dev, /proc or /sys, by its own name or through any link on the way,
// and anything there now that is not a regular file (a FIFO, a device, a
// folder). `what` names it in the message ("the output \"x\" of the job
// \"y\"", "the report \"r\""); `advice` says what to do instead.
void refuseUnwritableTarget(const QString& path, const QString& what, const QString& advice);

} // namespace slipforge::tools
