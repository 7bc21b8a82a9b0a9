#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace slipforge::tools {

// A file's device and inode.
using FileKey = std::pair<std::uint64_t, std::uint64_t>;

// The files one call of slipforge-render reads or has already decided to
// write, so that nothing it writes replaces another of them: outputs are
// renamed over whatever has their name, and a report is written into it.
// Files are the same when they are the same device and inode, or when their
// paths are the same once cleaned and their folders' links resolved. Job
// files are known by path alone: an output renamed over a hard link of a job
// leaves the job as it was, and a call of a million jobs should not ask the
// system about each of them.
class CallFiles {
public:
    // A file named in messages by `description` ("the job list \"l\"").
    void add(const QString& path, const QString& description);
    // A job file of the call, named in messages as "the job file \"a.job\"".
    void addJob(const QString& path);

    // The description of the file that writing `path` would replace, if any.
    // `there` is the identity of the regular file at `path` when the caller
    // has already looked; otherwise the system is asked.
    std::optional<QString> collisionWith(const QString& path) const;
    std::optional<QString> collisionWith(const QString& path, const std::optional<FileKey>& there) const;

private:
    struct KeyHash {
        std::size_t operator()(const FileKey& key) const {
            return std::hash<std::uint64_t>()(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
        }
    };
    std::optional<QString> jobAt(const QString& resolved) const;

    QHash<QString, QString> byPath_;
    std::unordered_map<FileKey, QString, KeyHash> byIdentity_;
    QStringList jobs_;
    QSet<QString> jobFolders_; // resolved
    // Digest of each job's resolved path, with its index; sorted when first
    // looked up.
    mutable std::vector<std::pair<std::size_t, qsizetype>> jobsByPath_;
    mutable bool jobsSorted_ = true;
};

// The absolute, cleaned form of `path`, without resolving links, taken from
// the folder the call started in.
QString absoluteCleanPath(const QString& path);

// absoluteCleanPath() with the links of its folder resolved (the file itself
// may still be a link). Each folder is asked of the system once, so that a
// million outputs in a thousand folders cost a thousand lookups. A folder that
// does not exist is only cleaned: no file of the call can be in it.
QString folderResolvedPath(const QString& path);

// Refuses (UsageError) a path under /dev, /proc or /sys, by its own name or
// through its folder's links: the part of refuseUnwritableTarget() for a path
// already known to hold nothing or a regular file. `what` makes the name of
// the file in the message, asked only when it is refused.
void refuseSystemFolder(const QString& path, const std::function<QString()>& what, const QString& advice);

// Refuses (UsageError) a path an output may not be written to: anything
// under /dev, /proc or /sys, by its own name or through any link on the way,
// and anything there now that is not a regular file (a FIFO, a device, a
// folder). `what` names it in the message ("the output \"x\" of the job
// \"y\"", "the report \"r\""); `advice` says what to do instead. Returns the
// identity of the regular file at `path` itself, if one is there.
std::optional<FileKey> refuseUnwritableTarget(const QString& path, const QString& what, const QString& advice);

} // namespace slipforge::tools
