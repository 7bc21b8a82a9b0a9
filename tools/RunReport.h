#pragma once

#include "JobList.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace slipforge::tools {

// The report of a run: one line of JSON a job, written as each job ends, so
// that a run stopped part-way still tells what it made.
//   {"position": 17, "job": "in/a.job", "status": "done",
//    "outputs": [{"path": "out/a.pdf", "bytes": 41234, "sha256": "..."}],
//    "pages": 2, "seconds": 0.012, "message": ""}
// "position" is the job's place in the list (or on the command line), from 0;
// "pages" is null only in reports of older versions for a job skipped because
// its output was already there; "message" says why a job failed, or why one
// run with --skip-done was rendered again ("rendered again: ...").
// Newer reports add "shard": "I/N", the shard of the call that wrote the
// record, and on failed and given-up records "attempts", how many times the
// job has failed in that report so far. A merged report adds
// "earlier_failures": [{"message": ..., "seconds": ...}, ...] to a job that
// failed before its latest record. Reports without them still read.
// A shard's report is appended to by every run of the shard, so a job may
// have several records: the latest is the job's state.

enum class JobStatus { Done, Skipped, Failed, GivenUp };

// A failure of a job before its latest record.
struct EarlierFailure {
    QString message;
    double seconds = 0;
};

// The most earlier failures a merged record keeps: the latest ones.
constexpr int MaxEarlierFailures = 10;

struct OutputFile {
    QString path;
    qint64 bytes = 0;
    QString sha256; // lower-case hex
};

struct JobRecord {
    qint64 position = 0;
    QString job;
    JobStatus status = JobStatus::Failed;
    std::vector<OutputFile> outputs;
    int pages = -1; // -1: not counted
    double seconds = 0;
    QString message;  // why the job failed, or why a job with --skip-done was rendered again
    int attempts = 0; // failed and given-up records: the failures so far; 0: not told
    std::optional<Shard> shard = {};
    std::vector<EarlierFailure> earlierFailures = {};
};

// A report line that cannot be read; the message says where and why.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A line that is no JSON at all: most often the part of a record that a run
// killed while writing it left behind, followed by the next run's records.
class CutShortRecord : public ReportError {
public:
    using ReportError::ReportError;
};

// A record lists a PNG set's every page: a long line, but bounded.
constexpr qint64 MaxRecordLine = 4 << 20;

// One line of compact JSON, without its end.
QByteArray recordLine(const JobRecord& record);
// Throws ReportError naming `where` (file and line) for anything but a record,
// CutShortRecord for a line that is no JSON.
JobRecord parseRecordLine(const QByteArray& line, const QString& where);

// What a merge or a run again needs of most lines: which job, which shard,
// and how it ended.
struct RecordKey {
    qint64 position = 0;
    QByteArrayView job; // UTF-8, no escapes
    JobStatus status = JobStatus::Failed;
    std::optional<Shard> shard = {};
};

// The key of a line as the writer writes it, found without parsing the whole
// line: a month-end run's reports hold millions of lines. Nothing for a line
// of any other shape (escapes in the job's path, blanks, a key twice), which
// parseRecordLine must read. A key found is the one parseRecordLine would
// read, when it reads the line at all; the line is not checked further.
std::optional<RecordKey> scanRecordKey(QByteArrayView line);

// Reads a report line by line, streaming, at most `limit` bytes of it (-1:
// all). `visit` gets the number of each line that is not blank, the line
// without the blanks around it, and whether the line had its end. Returns the
// bytes read. The line handed to `visit` is valid during the call only.
// Throws ReportError naming `name` for a line longer than any record or a
// device that cannot be read.
qint64 forEachReportLine(QIODevice& report, const QString& name, qint64 limit,
                         const std::function<void(qint64 number, const QByteArray& line, bool ended)>& visit);

// Size and SHA-256 of an output in place. Throws std::runtime_error when it
// cannot be read, or is a symbolic link or anything but a regular file.
OutputFile describeOutput(const QString& path);

// Counts over the records of one run or of several merged.
struct RunTotals {
    qint64 done = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    qint64 givenUp = 0;
    qint64 pages = 0; // of the jobs rendered, not of those skipped
    qint64 bytes = 0;

    void add(const JobRecord& record);
    // "200 jobs: 199 done (150 rendered, 49 already there), 1 failed; 300 pages rendered, 12345 bytes",
    // with ", 2 given up" after the failed jobs when there are any.
    QString text() const;
};

} // namespace slipforge::tools
