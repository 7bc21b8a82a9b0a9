#include "BatchRun.h"

#include "CallFiles.h"
#include "DoneManifest.h"
#include "ReportMerge.h"
#include "job/JobFile.h"

#include <QCryptographicHash>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace slipforge::tools {

std::string renderAndDescribe(const JobOutput& job, const RenderSettings& settings, bool skipDone) {
    // The job file is read once: the bytes fingerprinted are the bytes rendered.
    job::JobFile file = job::readJobFile(QFile::encodeName(job.jobFile).toStdString());
    const QString jobSha256 =
        QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(file.bytes), QCryptographicHash::Sha256).toHex());
    const job::JobLines lines = job::JobLines::fromBytes(std::move(file.bytes));
    const DoneFingerprint fingerprint = doneFingerprint(jobSha256, lines, settings);
    const bool recorded = settings.format != OutputFormat::Png;

    JobRecord record;
    if (skipDone) {
        DoneCheck check = checkDone(job.output, fingerprint);
        if (check.done) {
            record.status = JobStatus::Skipped;
            record.outputs.push_back(std::move(check.output));
            record.pages = check.pages;
            return recordLine(record).toStdString();
        }
        if (!check.reason.isEmpty()) record.message = QStringLiteral("rendered again: ") + check.reason;
    }
    if (recorded) forgetDone(job.output);
    const RenderedJob rendered = renderJob(lines, job.output, settings);
    record.status = JobStatus::Done;
    record.pages = rendered.pages;
    for (const QString& output : rendered.files) record.outputs.push_back(describeOutput(output));
    if (recorded) recordDone(job.output, fingerprint, record.outputs.front(), rendered.pages);
    return recordLine(record).toStdString();
}

QString plannedLine(PlannedAction action, const JobOutput& job, const QString& why) {
    switch (action) {
    case PlannedAction::Render:
        return QStringLiteral("render %1 -> %2%3").arg(job.jobFile, job.output, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
    case PlannedAction::Skip: return QStringLiteral("skip %1 (%2 is done)").arg(job.jobFile, job.output);
    case PlannedAction::GiveUp: return QStringLiteral("give up %1 (%2)").arg(job.jobFile, why);
    }
    return {};
}

std::string dryRunLine(const JobOutput& job, const RenderSettings& settings) {
    job::JobFile file = job::readJobFile(QFile::encodeName(job.jobFile).toStdString());
    const QString jobSha256 =
        QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(file.bytes), QCryptographicHash::Sha256).toHex());
    const job::JobLines lines = job::JobLines::fromBytes(std::move(file.bytes));
    const DoneCheck check = checkDone(job.output, doneFingerprint(jobSha256, lines, settings));
    return plannedLine(check.done ? PlannedAction::Skip : PlannedAction::Render, job, check.reason).toStdString();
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
