#pragma once

#include "JobList.h"
#include "RunReport.h"

#include <QFile>
#include <QString>

#include <unordered_map>
#include <vector>

namespace slipforge::tools {

struct JobOutput;

// A shard's report, kept across the runs of the shard: each run appends its
// records, so that a run again still tells what the runs before it met. One
// run at a time: the file is locked (flock) from opening to finish(), and a
// second run on the same report is refused at once instead of mixing its
// lines into the first one's. Each line is written whole and unbuffered, so
// a run killed part-way leaves every line it finished.
// A dry run reads what a shard's report holds without locking or writing it.
enum class ReportAccess { Append, ReadOnly };

class ReportWriter {
public:
    // What the report tells of a job that failed.
    struct Failures {
        int count = 0;       // failed records of the job
        bool latest = false; // whether its latest record is a failure or given-up
        QString message;     // of its latest failure
    };

    // Opens or creates the report and locks it; reads what earlier runs
    // recorded of `jobs` (this call's, in the order of their positions); ends
    // a last line that a killed run left without its end, so that the next
    // record starts a line. Throws UsageError when the file cannot be opened,
    // is no regular file, is being written by another run, or holds a job
    // that is not one of `jobs` (another shard's or another list's report).
    // With ReportAccess::ReadOnly a report that is not there reads as empty,
    // no lock is taken and write() writes nothing.
    ReportWriter(const QString& path, const Shard& shard, const std::vector<ListedJob>& jobs,
                 ReportAccess access = ReportAccess::Append);

    // Appends the record with this call's shard and, for a failure, the
    // number of times the job has failed so far. A write that fails is kept
    // as `error()`, and nothing more is written.
    void write(JobRecord record);
    // Closes the file, which ends the lock; false (with error()) when any write failed.
    bool finish();
    const QString& error() const { return error_; }

    // The job's failures; nullptr for a job that never failed.
    const Failures* failures(qint64 position) const;

private:
    void readEarlierRuns(const std::vector<ListedJob>& jobs);
    void takeEarlier(const JobRecord& record, const std::vector<ListedJob>& jobs, qint64 line);
    void endLastLine();

    QString path_;
    Shard shard_;
    ReportAccess access_;
    QFile file_;
    QString error_;
    // Only jobs that failed: memory grows with the failures, not the shard.
    std::unordered_map<qint64, Failures> failures_;
};

// With `maxAttempts` > 0: takes out of `jobs` and `outputs` (the same jobs in
// the same order) every job whose latest record in `report` is a failure or
// given-up and that failed `maxAttempts` times or more, appends a "given-up"
// record for each, with its last failure's message, and returns those records.
std::vector<JobRecord> giveUpJobs(ReportWriter& report, int maxAttempts, std::vector<ListedJob>& jobs,
                                  std::vector<JobOutput>& outputs);

} // namespace slipforge::tools
