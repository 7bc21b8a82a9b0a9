// Feeds arbitrary bytes to the merge of a run's reports: the list, then up to
// two reports (enough for a job reported by two shards), separated by form
// feeds, each given to the merge as a file. The merge reads a report through a
// buffer for the longest record, 4 MiB, which AddressSanitizer makes costly: a
// third report would slow every input.
// Besides crashes and sanitizer reports it stops on a broken promise: a list
// that is refused is refused by the merge too; every job is counted at most
// once and every record counted is written to the merged report, which reads
// back; a merge without problems has seen every job of the list; the problems
// kept are the first ones of those counted. Reports hold several records of a
// job when its shard ran again: only the latest counts.
#include "MemoryFile.h"
#include "Promise.h"

#include "tools/JobList.h"
#include "tools/RenderOptions.h"
#include "tools/ReportMerge.h"
#include "tools/RunReport.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

using namespace slipforge::tools;
using slipforge::fuzz::MemoryFile;
using slipforge::fuzz::require;

constexpr std::size_t MaxReports = 2;

// The jobs of the list, read as slipforge-render reads it; none when refused.
std::optional<qint64> listedJobs(std::string_view list) {
    QByteArray content = QByteArray::fromRawData(list.data(), qsizetype(list.size()));
    QBuffer buffer(&content);
    require(buffer.open(QIODevice::ReadOnly), "the buffer opens");
    try {
        return forEachListedJob(buffer, QStringLiteral("list"), [](qint64, const QString&) {}).jobs;
    } catch (const UsageError&) {
        return std::nullopt;
    }
}

void requireMergedReport(const QByteArray& merged, const RunTotals& totals) {
    RunTotals again;
    for (const QByteArray& line : merged.split('\n')) {
        if (line.isEmpty()) continue;
        try {
            again.add(parseRecordLine(line, QStringLiteral("merged")));
        } catch (const ReportError&) {
            require(false, "the merged report reads back");
        }
    }
    require(merged.isEmpty() || merged.endsWith('\n'), "the merged report ends its lines");
    require(again.done == totals.done && again.skipped == totals.skipped && again.failed == totals.failed &&
                again.givenUp == totals.givenUp && again.pages == totals.pages && again.bytes == totals.bytes,
            "the merged report holds every record counted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile list("list");
    static const std::array<MemoryFile, MaxReports> reportFiles{MemoryFile("report-0"), MemoryFile("report-1")};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view listText = rest.substr(0, rest.find('\f'));
    list.write(listText);
    rest.remove_prefix(std::min(rest.size(), listText.size() + 1));
    QStringList reports;
    for (std::size_t i = 0; i < MaxReports && !rest.empty(); ++i) {
        const std::string_view report = i + 1 < MaxReports ? rest.substr(0, rest.find('\f')) : rest;
        reportFiles[i].write(report);
        reports << reportFiles[i].path();
        rest.remove_prefix(std::min(rest.size(), report.size() + 1));
    }

    const std::optional<qint64> jobs = listedJobs(listText);
    QBuffer merged;
    require(merged.open(QIODevice::WriteOnly), "the buffer opens");
    MergeResult result;
    try {
        result = mergeReports(list.path(), reports, &merged);
    } catch (const UsageError&) {
        require(!jobs, "only a list that cannot be read is refused");
        return 0;
    }
    require(jobs.has_value(), "a list that cannot be read is refused");
    const RunTotals& totals = result.totals;
    require(result.problems.size() == std::min<qint64>(result.problemCount, MaxMergeProblems),
            "the first problems are kept");
    const qint64 counted = totals.done + totals.skipped + totals.failed + totals.givenUp;
    require(counted <= *jobs, "each job counted once at most");
    require(counted + result.missing == *jobs, "each job counted or missing");
    if (result.problemCount == 0) require(counted == *jobs, "every job seen");
    requireMergedReport(merged.data(), totals);
    return 0;
}
