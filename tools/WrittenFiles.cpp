/*
 * Tells whether a path is one that a call's jobs or its report will write. The constructor sorts
 * digests of the resolved paths, each paired with a position in outputs_ or the Report marker. A
 * lookup hashes its own resolved path with the same seed, then rebuilds the path of each entry
 * with that digest until one is equal.
 */
#include "WrittenFiles.h"

#include "CallFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace slipforge::tools {

WrittenFiles::WrittenFiles(const std::vector<JobOutput>& outputs, OutputFormat format, const QString& report)
    : outputs_(outputs), report_(report) {
    if (format != OutputFormat::Png) {
        paths_.reserve(outputs.size() + 1);
        for (std::size_t i = 0; i < outputs.size(); ++i)
            paths_.emplace_back(qHash(folderResolvedPath(outputs[i].output), 0), std::uint32_t(i));
    }
    if (!report.isEmpty()) {
        // canonicalFilePath() is empty while the report does not exist, so the folder-resolved
        // path stands in.
        const QString real = QFileInfo(report).canonicalFilePath();
        reportPath_ = real.isEmpty() ? folderResolvedPath(report) : real;
        paths_.emplace_back(qHash(reportPath_, 0), Report);
    }
    std::sort(paths_.begin(), paths_.end());
}

QString WrittenFiles::resolvedPathOf(std::uint32_t index) const {
    return index == Report ? reportPath_ : folderResolvedPath(outputs_[index].output);
}

QString WrittenFiles::describe(std::uint32_t index) const {
    return index == Report ? QStringLiteral("the report \"%1\"").arg(report_)
                           : QStringLiteral("the output \"%1\" of the job \"%2\"")
                                 .arg(outputs_[index].output, outputs_[index].jobFile);
}

std::optional<std::uint32_t> WrittenFiles::indexOf(const QString& resolved) const {
    const std::size_t digest = qHash(resolved, 0);
    // Pairs sort by digest, then index, so index 0 lands on the first entry of a digest: with (7,
    // 2) and (7, 5), digest 7 tries 2, then 5.
    for (auto it = std::lower_bound(paths_.begin(), paths_.end(), std::pair{digest, std::uint32_t(0)});
         it != paths_.end() && it->first == digest; ++it)
        if (resolvedPathOf(it->second) == resolved) return it->second;
    return std::nullopt;
}

std::optional<QString> WrittenFiles::replacing(const QString& path) const {
    if (const auto index = indexOf(folderResolvedPath(path))) return describe(*index);
    return std::nullopt;
}

const JobOutput* WrittenFiles::jobWritingTo(const QString& output) const {
    const auto index = indexOf(folderResolvedPath(output));
    // Report must be ruled out first, as it is no position in outputs_.
    return index && *index != Report ? &outputs_[*index] : nullptr;
}

} // namespace slipforge::tools
