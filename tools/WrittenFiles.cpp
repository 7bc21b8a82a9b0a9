#include "WrittenFiles.h"

#include "CallFiles.h"
#include "job/JobFile.h"

#include <QFile>

#include <algorithm>

namespace slipforge::tools {

namespace {

std::size_t pathDigest(const QString& absolutePath) { return qHash(absolutePath, 0); }

std::optional<std::pair<std::uint64_t, std::uint64_t>> identity(const QString& path) {
    const auto file = job::identityOf(QFile::encodeName(path).toStdString());
    if (!file) return std::nullopt;
    return std::pair{file->device, file->inode};
}

} // namespace

WrittenFiles::WrittenFiles(const std::vector<JobOutput>& outputs, OutputFormat format, const QString& report)
    : outputs_(outputs), report_(report) {
    const auto add = [&](const QString& path, std::uint32_t index) {
        paths_.emplace_back(pathDigest(absoluteCleanPath(path)), index);
        if (const auto id = identity(path)) identities_.emplace_back(*id, index);
    };
    if (format != OutputFormat::Png)
        for (std::size_t i = 0; i < outputs.size(); ++i) add(outputs[i].output, std::uint32_t(i));
    if (!report.isEmpty()) add(report, Report);
    std::sort(paths_.begin(), paths_.end());
    std::sort(identities_.begin(), identities_.end());
}

QString WrittenFiles::pathOf(std::uint32_t index) const {
    return index == Report ? report_ : outputs_[index].output;
}

QString WrittenFiles::describe(std::uint32_t index) const {
    return index == Report ? QStringLiteral("the report \"%1\"").arg(report_)
                           : QStringLiteral("the output \"%1\" of the job \"%2\"")
                                 .arg(outputs_[index].output, outputs_[index].jobFile);
}

std::optional<std::uint32_t> WrittenFiles::byPath(const QString& absolutePath) const {
    const std::size_t digest = pathDigest(absolutePath);
    for (auto it = std::lower_bound(paths_.begin(), paths_.end(), std::pair{digest, std::uint32_t(0)});
         it != paths_.end() && it->first == digest; ++it)
        if (absoluteCleanPath(pathOf(it->second)) == absolutePath) return it->second;
    return std::nullopt;
}

std::optional<QString> WrittenFiles::replacing(const QString& path) const {
    if (const auto index = byPath(absoluteCleanPath(path))) return describe(*index);
    const auto id = identity(path);
    if (!id) return std::nullopt;
    const auto it = std::lower_bound(identities_.begin(), identities_.end(), std::pair{*id, std::uint32_t(0)});
    if (it != identities_.end() && it->first == *id) return describe(it->second);
    return std::nullopt;
}

const JobOutput* WrittenFiles::jobWritingTo(const QString& absoluteOutput) const {
    const auto index = byPath(absoluteOutput);
    return index && *index != Report ? &outputs_[*index] : nullptr;
}

} // namespace slipforge::tools
