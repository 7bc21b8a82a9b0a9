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
// one of them. Known by path, their folders' links resolved (the report by
// its whole real path, being written in place and refused with other names),
// kept as digests in a sorted array, 16 bytes an output, and confirmed by
// path on a match: a shard of a million jobs is indexed in 16 MB, and a
// lookup asks the system nothing but, once a folder, where the folder is.
class WrittenFiles {
public:
    // `outputs` must outlive this object. PNG page sets are not indexed: their
    // page files are not known before they are written.
    WrittenFiles(const std::vector<JobOutput>& outputs, OutputFormat format, const QString& report);

    // What writing would replace the file at `path`, when it is one of them:
    // "the output \"o\" of the job \"x\"", "the report \"r\"".
    std::optional<QString> replacing(const QString& path) const;
    // The job whose output is `output`, if any.
    const JobOutput* jobWritingTo(const QString& output) const;

private:
    static constexpr std::uint32_t Report = UINT32_MAX;

    QString describe(std::uint32_t index) const;
    std::optional<std::uint32_t> indexOf(const QString& resolved) const;
    QString resolvedPathOf(std::uint32_t index) const;

    const std::vector<JobOutput>& outputs_;
    QString report_;
    QString reportPath_;   // resolved
    std::vector<std::pair<std::size_t, std::uint32_t>> paths_;   // digest of the resolved path, index
};

} // namespace slipforge::tools
