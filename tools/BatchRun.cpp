#include "BatchRun.h"

#include "CallFiles.h"
#include "ReportMerge.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace slipforge::tools {

std::vector<ListedJob> selectJobs(const RenderOptions& options, CallFiles& inputs) {
    std::vector<ListedJob> jobs;
    const auto take = [&](qint64 position, const QString& path) {
        if (!options.shard.holds(position)) return inputs.addListedJob(path);
        jobs.push_back({position, path});
        inputs.add(path, QStringLiteral("the job file \"%1\"").arg(path));
    };
    if (options.list.isEmpty()) {
        for (qint64 position = 0; position < options.jobFiles.size(); ++position) take(position, options.jobFiles[position]);
        return jobs;
    }
    QFile list;
    const QString name = openJobList(list, options.list);
    if (options.list != QLatin1String("-")) inputs.add(options.list, QStringLiteral("the job list \"%1\"").arg(name));
    forEachListedJob(list, name, take);
    return jobs;
}

RenderOptions optionsForJobs(const RenderOptions& options, const std::vector<ListedJob>& jobs) {
    RenderOptions selected = options;
    selected.jobFiles.clear();
    selected.jobFiles.reserve(qsizetype(jobs.size()));
    for (const ListedJob& job : jobs) selected.jobFiles << job.path;
    const bool batch = !options.list.isEmpty() || options.shard.count > 1;
    if (batch && !selected.output.isEmpty() && !selected.output.endsWith(QLatin1Char('/')))
        selected.output += QLatin1Char('/');
    return selected;
}

std::string renderAndDescribe(const JobOutput& job, const RenderSettings& settings, bool skipDone) {
    JobRecord record;
    if (skipDone && QFileInfo(job.output).isFile()) {
        record.status = JobStatus::Skipped;
        record.outputs.push_back(describeOutput(job.output));
    } else {
        const RenderedJob rendered = renderJob(job, settings);
        record.status = JobStatus::Done;
        record.pages = rendered.pages;
        for (const QString& file : rendered.files) record.outputs.push_back(describeOutput(file));
    }
    return recordLine(record).toStdString();
}

JobRecord endedRecord(const ListedJob& job, const JobResult& result) {
    JobRecord record;
    if (result.rendered) {
        try {
            record = parseRecordLine(QByteArray::fromStdString(result.account), QStringLiteral("rendering process"));
        } catch (const ReportError& error) {
            record = {};
            record.message = QString::fromStdString(error.what());
        }
    } else {
        record.message = QString::fromStdString(result.message);
    }
    record.position = job.position;
    record.job = job.path;
    record.seconds = result.seconds;
    return record;
}

int mergeCommand(const RenderOptions& options) {
    std::optional<QSaveFile> merged;
    if (!options.output.isEmpty()) {
        CallFiles inputs;
        if (options.list != QLatin1String("-")) inputs.add(options.list, QStringLiteral("the job list"));
        for (const QString& report : options.jobFiles) inputs.add(report, QStringLiteral("the report \"%1\"").arg(report));
        const QString what = QStringLiteral("the merged report \"%1\"").arg(options.output);
        const QString advice = QStringLiteral("give another file with -o");
        refuseUnwritableTarget(options.output, what, advice);
        if (const auto input = inputs.collisionWith(options.output))
            throw UsageError(QStringLiteral("%1 is %2, which the merge reads; %3").arg(what, *input, advice).toStdString());
        merged.emplace(options.output);
        if (!merged->open(QIODevice::WriteOnly))
            throw UsageError(QStringLiteral("cannot create the merged report \"%1\": %2")
                                 .arg(options.output, merged->errorString())
                                 .toStdString());
    }
    const MergeResult result = mergeReports(options.list, options.jobFiles, merged ? &*merged : nullptr);
    for (const QString& problem : result.problems)
        std::fprintf(stderr, "slipforge-render: %s\n", problem.toLocal8Bit().constData());
    if (result.problemCount > result.problems.size())
        std::fprintf(stderr, "slipforge-render: ... and %lld problems more\n",
                     static_cast<long long>(result.problemCount - result.problems.size()));
    bool written = true;
    if (merged && !merged->commit()) {
        std::fprintf(stderr, "slipforge-render: cannot write the merged report \"%s\": %s\n",
                     QFile::encodeName(options.output).constData(), merged->errorString().toLocal8Bit().constData());
        written = false;
    }
    std::printf("%s\n", result.totals.text().toLocal8Bit().constData());
    return result.complete() && written ? 0 : 1;
}

} // namespace slipforge::tools
