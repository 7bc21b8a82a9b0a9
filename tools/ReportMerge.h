#pragma once

#include "JobList.h"
#include "RunReport.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <vector>

namespace slipforge::tools {

// Where the jobs of one shard stand, by their latest records.
struct ShardProgress {
    qint64 done = 0; // rendered or already there
    qint64 givenUp = 0;
    qint64 failed = 0;
    qint64 missing = 0; // in no report

    qint64 jobs() const { return done + givenUp + failed + missing; }
};

struct MergeResult {
    RunTotals totals;                  // of each job's latest record
    qint64 jobs = 0;                   // listed
    ListDigest list;                   // of the list read
    qint64 missing = 0;                // listed and in no report
    QStringList problems;              // the first MaxMergeProblems found
    qint64 problemCount = 0;           // all found
    qint64 cutShortLines = 0;          // lines that are no JSON, passed over
    QString firstCutShort;             // where the first of them is
    qint64 shardCount = 0;             // of the run; 0: unknown
    std::vector<ShardProgress> shards; // by shard, when the count is known

    // Every listed job's latest record is done, skipped or given up, and
    // nothing is amiss.
    bool complete() const { return problemCount == 0 && missing == 0 && totals.failed == 0; }
    // The shards holding a job that failed or is in no report, in order.
    std::vector<qint64> shardsToRunAgain() const;
};

constexpr int MaxMergeProblems = 20;

struct MergeSettings {
    qint64 shards = 0;   // the run's shard count; 0: from the records' "shard"
    bool status = false; // the run may still be going: a report not yet made and the jobs in none are no problems
};

// Reconciles the reports of a run's shards with its list. A job's latest
// record is its state: a later line of a report supersedes an earlier one,
// and the failures before it are kept in the merged record (at most
// MaxEarlierFailures, the latest). Each job belongs to one report: a job in
// two reports, a job of the list in none, a record that is not of the list
// and two jobs that name the same output (two job files of the same name in
// different folders would overwrite each other) are problems. Writes the
// latest record of each job to `merged` when given, in the order of the
// reports. The reports are read twice, first for where each job's latest
// record is, then for the records themselves: memory grows with the list's
// length by some 32 bytes a job, not with its paths or the reports' lines.
// Throws UsageError for a list that cannot be read; a report that cannot be
// read is a problem.
MergeResult mergeReports(const QString& listFile, const QStringList& reports, QIODevice* merged,
                         const MergeSettings& settings = {});

} // namespace slipforge::tools
