#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace slipforge::tools {

// The report of a run: one line of JSON a job, written as each job ends, so
// that a run stopped part-way still tells what it made.
//   {"position": 17, "job": "in/a.job", "status": "done",
//    "outputs": [{"path": "out/a.pdf", "bytes": 41234, "sha256": "..."}],
//    "pages": 2, "seconds": 0.012, "message": ""}
// "position" is the job's place in the list (or on the command line), from 0;
// "pages" is null for a job skipped because its output was already there.

enum class JobStatus { Done, Skipped, Failed };

struct OutputFile {
    QString path;
    qint64 bytes = 0;
    QString sha256;   // lower-case hex
};

struct JobRecord {
    qint64 position = 0;
    QString job;
    JobStatus status = JobStatus::Failed;
    std::vector<OutputFile> outputs;
    int pages = -1;   // -1: not counted
    double seconds = 0;
    QString message;   // why the job failed
};

// A report line that cannot be read; the message says where and why.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line of compact JSON, without its end.
QByteArray recordLine(const JobRecord& record);
// Throws ReportError naming `where` (file and line) for anything but a record.
JobRecord parseRecordLine(const QByteArray& line, const QString& where);

// Size and SHA-256 of an output in place. Throws std::runtime_error when it
// cannot be read.
OutputFile describeOutput(const QString& path);

// Counts over the records of one run or of several merged.
struct RunTotals {
    qint64 done = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    qint64 pages = 0;   // of the jobs rendered, not of those skipped
    qint64 bytes = 0;

    void add(const JobRecord& record);
    // "200 jobs: 199 done (150 rendered, 49 already there), 1 failed; 300 pages rendered, 12345 bytes"
    QString text() const;
};

// Writes a report file as jobs end: each line is flushed when written, so a
// run killed part-way leaves every line it finished. A write that fails is
// kept as `error()`, and nothing more is written.
class ReportWriter {
public:
    // Throws UsageError when the file cannot be created, or is no regular file.
    explicit ReportWriter(const QString& path);
    void write(const JobRecord& record);
    // Closes the file; false (with error()) when any write failed.
    bool finish();
    const QString& error() const { return error_; }

private:
    QString path_;
    QFile file_;
    QString error_;
};

} // namespace slipforge::tools
