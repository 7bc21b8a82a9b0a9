#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <vector>

namespace slipforge::tools {

// One of N independent parts of a job list: the jobs whose position in the
// list is `index` modulo `count`. N processes with the shards 0/N .. N-1/N,
// on any machines that see the same files, render every job exactly once.
struct Shard {
    qint64 index = 0;
    qint64 count = 1;

    bool holds(qint64 position) const { return position % count == index; }
};

// "I/N" with 0 <= I < N. Throws UsageError.
Shard parseShard(const QString& text);

// A job named by a list, with its position among the list's jobs (from 0;
// blank lines are no jobs).
struct ListedJob {
    qint64 position = 0;
    QString path;
};

// The longest line a list may hold: a path the system can open.
constexpr qint64 MaxListLine = 4096;

// Opens a list file, "-" meaning standard input. Returns the name to use in
// messages. Throws UsageError.
QString openJobList(QFile& list, const QString& file);

// What identifies a list's content: the SHA-256 of its bytes and the number
// of jobs it names.
struct ListDigest {
    QString sha256; // lower-case hex
    qint64 jobs = 0;
};

// Reads a list of job paths, one a line (LF or CR LF; blank lines skipped),
// streaming: `visit` sees every job's position and path as the line is read.
// `name` is used in messages. Returns the number of jobs and the SHA-256 of
// every byte read. Throws UsageError for a device that cannot be read, a line
// longer than MaxListLine, a line holding a NUL byte, and a list without any
// job.
ListDigest forEachListedJob(QIODevice& list, const QString& name,
                            const std::function<void(qint64 position, const QString& path)>& visit);

// The shard's jobs of a list file ("-": standard input); only those are kept,
// so that a list of millions of jobs costs one shard's memory.
std::vector<ListedJob> readJobList(const QString& file, const Shard& shard);

// A list file that can be read more than once, each time from its start:
// standard input ("-") is copied into a temporary file as it is first read.
// A list that changes between two readings is refused.
class JobListFile {
public:
    // Throws UsageError.
    explicit JobListFile(const QString& file);
    // Reads the whole list as forEachListedJob does. Throws UsageError.
    ListDigest read(const std::function<void(qint64 position, const QString& path)>& visit);
    const QString& name() const { return name_; }

private:
    QFile file_;
    std::unique_ptr<QTemporaryFile> spool_;
    QString name_;
    QString firstSha256_; // of the first reading
};

} // namespace slipforge::tools
