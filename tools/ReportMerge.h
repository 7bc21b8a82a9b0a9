#pragma once

#include "RunReport.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace slipforge::tools {

struct MergeResult {
    RunTotals totals;
    QStringList problems;     // the first MaxMergeProblems found
    qint64 problemCount = 0;  // all found

    // Every listed job appears exactly once, and none failed.
    bool complete() const { return problemCount == 0 && totals.failed == 0; }
};

constexpr int MaxMergeProblems = 20;

// Reconciles the reports of a run's shards with its list: every job of the
// list must appear exactly once, at its position, and no two jobs may name
// the same output (two job files of the same name in different folders would
// overwrite each other). Writes every record read to `merged` when given, in
// the order of the reports. Memory grows with the list's length by some
// 25 bytes a job, not with its paths. Throws UsageError for a list that
// cannot be read; a report that cannot be read is a problem.
MergeResult mergeReports(const QString& listFile, const QStringList& reports, QIODevice* merged);

} // namespace slipforge::tools
