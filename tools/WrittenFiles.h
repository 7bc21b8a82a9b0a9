#pragma once

#include "OutputPlan.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace slipforge::tools {

// The files one call writes (its jobs' outputs and its report), so that the
// jobs of the list's other shards can be checked against them: none may be
// one of them. Kept as path digests and file identities in sorted arrays,
// some 40 bytes an output, and confirmed by path on a match, so that a shard
// of a million jobs is indexed in a few megabytes and a lookup costs one
// stat() and two binary searches.
class WrittenFiles {
public:
    // `outputs` must outlive this object. PNG page sets are not indexed: their
    // page files are not known before they are written.
    WrittenFiles(const std::vector<JobOutput>& outputs, OutputFormat format, const QString& report);

    // What writing would replace the file at `path`, when it is one of them:
    // "the output of the job \"x\"", "the report \"r\"".
    std::optional<QString> replacing(const QString& path) const;
    // The job whose output is `output` (absolute and clean), if any.
    const JobOutput* jobWritingTo(const QString& absoluteOutput) const;

private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;   // device, inode
    static constexpr std::uint32_t Report = UINT32_MAX;

    QString describe(std::uint32_t index) const;
    std::optional<std::uint32_t> byPath(const QString& absolutePath) const;
    QString pathOf(std::uint32_t index) const;

    const std::vector<JobOutput>& outputs_;
    QString report_;
    std::vector<std::pair<std::size_t, std::uint32_t>> paths_;   // digest of the clean absolute path, index
    std::vector<std::pair<Identity, std::uint32_t>> identities_;  // of those there now
};

} // namespace slipforge::tools
