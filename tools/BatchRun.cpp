/*
 * Turns single jobs into report lines and merges the reports of a run split into shards. In a
 * rendering process a job is read, its fingerprint is checked against the record kept for its
 * output, and the outcome goes back as one line of text. The calling process parses that line in
 * endedRecord and adds what it knows itself: position, path and seconds. mergeCommand works later,
 * on finished reports, and turns the merge result into messages, an optional merged report and an
 * exit status.
 */
#include "BatchRun.h"

#include "CallFiles.h"
#include "DoneManifest.h"
#include "ReportMerge.h"
#include "RunManifest.h"

#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace slipforge::tools {

namespace {

// A job file's run and how this call would make its output. The file is
// read once: the bytes fingerprinted are the bytes rendered.
struct ReadJob {
    jobrun::JobRun run;
    DoneFingerprint fingerprint;
};

ReadJob readJob(const JobOutput& job, const RenderSettings& settings) {
    jobrun::JobRun run = jobrun::JobRun::open(QFile::encodeName(job.jobFile).toStdString());
    // Taken while run still holds the job, before the return moves it away.
    DoneFingerprint fingerprint = doneFingerprint(run, settings);
    return {std::move(run), std::move(fingerprint)};
}

} // namespace

std::string renderAndDescribe(const JobOutput& job, const RenderSettings& settings, bool skipDone) {
    auto [run, fingerprint] = readJob(job, settings);
    // A done record describes a single output, the first one, and PNG renders keep none.
    const bool recorded = settings.format != OutputFormat::Png;

    JobRecord record;
    if (skipDone) {
        DoneCheck check = checkDone(job.output, fingerprint);
        if (check.done) {
            // The record reports the output found in place, with the page count that checkDone
            // gives, so a skipped job has a full report line without being rendered.
            record.status = JobStatus::Skipped;
            record.outputs.push_back(std::move(check.output));
            record.pages = check.pages;
            return recordLine(record).toStdString();
        }
        // The reason is empty when there was nothing in place to compare, and then the report line
        // carries no message.
        if (!check.reason.isEmpty()) record.message = QStringLiteral("rendered again: ") + check.reason;
    }
    // The order matters: the old record goes before rendering starts and the new one is written
    // after the outputs are described. If rendering throws or the process dies in between, no
    // record vouches for an output that may be half replaced.
    if (recorded) forgetDone(job.output);
    const RenderedJob rendered = renderJob(run, job.output, settings);
    record.status = JobStatus::Done;
    record.pages = rendered.pages;
    for (const QString& output : rendered.files) record.outputs.push_back(describeOutput(output));
    if (recorded) recordDone(job.output, fingerprint, record.outputs.front(), rendered.pages);
    return recordLine(record).toStdString();
}

QString plannedLine(PlannedAction action, const JobOutput& job, const QString& why) {
    switch (action) {
    case PlannedAction::Render:
        return QStringLiteral("render %1 -> %2%3")
            .arg(job.jobFile, job.output, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
    case PlannedAction::Skip: return QStringLiteral("skip %1 (%2 is done)").arg(job.jobFile, job.output);
    case PlannedAction::GiveUp: return QStringLiteral("give up %1 (%2)").arg(job.jobFile, why);
    }
    // Reached just for a value outside the enumerators, as each of them returns in the switch.
    return {};
}

std::string dryRunLine(const JobOutput& job, const RenderSettings& settings) {
    // Reads the job and compares fingerprints as a real run does, but stops before anything is
    // rendered or recorded.
    const DoneCheck check = checkDone(job.output, readJob(job, settings).fingerprint);
    return plannedLine(check.done ? PlannedAction::Skip : PlannedAction::Render, job, check.reason).toStdString();
}

JobRecord endedRecord(const ListedJob& job, const JobResult& result) {
    JobRecord record;
    if (result.rendered) {
        try {
            // The account is the line that the rendering process returned, so parsing it brings
            // back status, outputs and pages.
            record = parseRecordLine(QByteArray::fromStdString(result.account), QStringLiteral("rendering process"));
        } catch (const ReportError& error) {
            // An unreadable account is treated like a job that was not rendered: a default record
            // with the error as its message.
            record = {};
            record.message = QString::fromStdString(error.what());
        }
    } else {
        record.message = QString::fromStdString(result.message);
    }
    // Set last, because both the parsed record and the reset above replace the whole record.
    record.position = job.position;
    record.job = job.path;
    record.seconds = result.seconds;
    return record;
}

namespace {

// Refuses (UsageError) a merged report that would replace a file the merge
// reads, or is no place for a file; opens it for writing.
void openMergedReport(const RenderOptions& options, QSaveFile& merged) {
    // Collects the files the merge reads, to compare the target with them. A list given as "-"
    // names no file, so it is left out.
    CallFiles inputs;
    if (options.list != QLatin1String("-")) inputs.add(options.list, QStringLiteral("the job list"));
    for (const QString& report : options.jobFiles) inputs.add(report, QStringLiteral("the report \"%1\"").arg(report));
    const QString what = QStringLiteral("the merged report \"%1\"").arg(options.output);
    const QString advice = QStringLiteral("give another file with -o");
    refuseUnwritableTarget(options.output, what, advice);
    if (const auto input = inputs.collisionWith(options.output))
        throw UsageError(QStringLiteral("%1 is %2, which the merge reads; %3").arg(what, *input, advice).toStdString());
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an earlier
    // report stays in place if the merge stops before that.
    if (!merged.open(QIODevice::WriteOnly))
        throw UsageError(QStringLiteral("cannot create the merged report \"%1\": %2")
                             .arg(options.output, merged.errorString())
                             .toStdString());
}

void printLine(const QString& text) { std::printf("%s\n", text.toLocal8Bit().constData()); }

// "97.3%": of the jobs done or given up, never rounded up to a whole run.
QString percentSettled(qint64 settled, qint64 jobs) {
    // Integer division cuts off the rest: 1999 of 2000 jobs gives 999 tenths, shown as 99.9%, not
    // 100.0%. A run of no jobs counts as 100.0% and avoids dividing by zero.
    const qint64 tenths = jobs > 0 ? settled * 1000 / jobs : 1000;
    return QStringLiteral("%1.%2%").arg(QString::number(tenths / 10), QString::number(tenths % 10));
}

QString progressText(const ShardProgress& progress) {
    return QStringLiteral("%1 jobs: %2 done, %3 given up, %4 failed, %5 missing (%6)")
        .arg(QString::number(progress.jobs()), QString::number(progress.done), QString::number(progress.givenUp),
             QString::number(progress.failed), QString::number(progress.missing),
             percentSettled(progress.done + progress.givenUp, progress.jobs()));
}

// Each shard's progress, then the whole run's.
void printStatus(const MergeResult& result) {
    ShardProgress run;
    for (std::size_t shard = 0; shard < result.shards.size(); ++shard)
        printLine(QStringLiteral("shard %1/%2: %3")
                      .arg(QString::number(shard), QString::number(result.shards.size()),
                           progressText(result.shards[shard])));
    // Skipped jobs have their output in place, so they count as done here, while the totals keep
    // them apart.
    run.done = result.totals.done + result.totals.skipped;
    run.givenUp = result.totals.givenUp;
    run.failed = result.totals.failed;
    run.missing = result.missing;
    printLine(QStringLiteral("all shards: %1").arg(progressText(run)));
}

// What an operator submits again: the shards with a job failed or in no report.
QString shardsToRunAgain(const MergeResult& result) {
    // Without a shard count, a missing job cannot be traced to the shard that should have run it.
    if (result.shardCount == 0)
        return QStringLiteral("unknown: the reports name no shard; give the run's shard count with --shards N");
    QStringList shards;
    for (const qint64 shard : result.shardsToRunAgain()) shards << QString::number(shard);
    // The caller asks this for an incomplete run, so an empty list means that the problems belong
    // to no shard.
    if (shards.isEmpty()) return QStringLiteral("none; running shards again cannot mend the problems above");
    return shards.join(QLatin1Char(','));
}

} // namespace

int mergeCommand(const RenderOptions& options) {
    if (options.mergeStatus && !options.output.isEmpty())
        throw UsageError("--status writes nothing: leave out -o, or run the merge without --status");
    // Stays empty without -o, and mergeReports then gets a null pointer in place of a file.
    // Opening it before the merge lets an unusable target be refused before the reports are read.
    std::optional<QSaveFile> merged;
    if (!options.output.isEmpty()) {
        merged.emplace(options.output);
        openMergedReport(options, *merged);
    }
    const MergeResult result = mergeReports(options.list, options.jobFiles, merged ? &*merged : nullptr,
                                            {options.mergeShards, options.mergeStatus});
    // Nothing is written for a list the run was not made from.
    if (!options.manifest.isEmpty()) checkRunList(options.manifest, result.list);
    for (const QString& problem : result.problems)
        std::fprintf(stderr, "slipforge-render: %s\n", problem.toLocal8Bit().constData());
    // The result may keep fewer problems than it counted: with 120 counted and 100 kept, this line
    // tells of 20 more.
    if (result.problemCount > result.problems.size())
        std::fprintf(stderr, "slipforge-render: ... and %lld problems more\n",
                     static_cast<long long>(result.problemCount - result.problems.size()));
    if (result.cutShortLines > 0)
        std::fprintf(stderr,
                     "slipforge-render: note: %lld report lines are no records (left by runs stopped while writing "
                     "them, the first at %s) and are passed over\n",
                     static_cast<long long>(result.cutShortLines), result.firstCutShort.toLocal8Bit().constData());
    // A failed commit is remembered rather than returned at once, so that the totals and the
    // shards to run again are still printed.
    bool written = true;
    // The report takes its place here even when the run is incomplete; a failed checkRunList
    // throws earlier and leaves the target as it was.
    if (merged && !merged->commit()) {
        std::fprintf(stderr, "slipforge-render: cannot write the merged report \"%s\": %s\n",
                     QFile::encodeName(options.output).constData(), merged->errorString().toLocal8Bit().constData());
        written = false;
    }
    if (options.mergeStatus)
        printStatus(result);
    else
        printLine(result.totals.text());
    if (!result.complete()) {
        printLine(QStringLiteral("shards to run again: %1").arg(shardsToRunAgain(result)));
        return 1;
    }
    if (!written) return 1;
    // Looked at last, so 3 means a complete run whose report, if asked for, was written; an
    // incomplete run with jobs given up still returns 1.
    return result.totals.givenUp > 0 ? 3 : 0;
}

} // namespace slipforge::tools
