// slipforge-render: renders Slipforge job files to PDF, PNG or a JSON page
// dump, for archiving, e-statements and tests. See renderUsage().

#include "BatchRun.h"
#include "DoneManifest.h"
#include "Interruption.h"
#include "JobSelection.h"
#include "OutputNaming.h"
#include "OutputPlan.h"
#include "OwnerPasswordFile.h"
#include "ProgressBar.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "ReportFile.h"
#include "RunManifest.h"
#include "ShardLists.h"
#include "WorkerPool.h"
#include "failure/Failure.h"
#include "jobrun/DisplayFallback.h"
#include "jobrun/FileOutputs.h"
#include "jobrun/FontWarmUp.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"
#include "jobrun/ProcessMemory.h"
#include "jobrun/ProcessOutputHooks.h"
#include "jobrun/SetupCheckProgram.h"
#include "jobrun/Translations.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace slipforge;

// One rendering process: its Qt application on the offscreen platform and
// the settings every job of the call shares.
class QtRenderer : public tools::JobRenderer {
public:
    QtRenderer(const tools::RenderSettings& settings, const tools::RenderOptions& options,
               const std::vector<tools::JobOutput>& outputs)
        : outputs_(outputs), settings_(settings), skipDone_(options.skipDone), dryRun_(options.dryRun) {
        jobrun::useLanguage(jobrun::languageFromEnvironment());
    }

    std::string render(int index) override {
        const tools::JobOutput& job = outputs_[std::size_t(index)];
        return dryRun_ ? tools::dryRunLine(job, settings_) : tools::renderAndDescribe(job, settings_, skipDone_);
    }

private:
    static inline char name_[] = "slipforge-render";
    int argc_ = 1;
    char* argv_[2] = {name_, nullptr};
    // Started first, while the application starts and the first job is read.
    jobrun::FontWarmUp fonts_;
    QGuiApplication application_{argc_, argv_};
    const std::vector<tools::JobOutput>& outputs_;
    const tools::RenderSettings& settings_;
    bool skipDone_ = false;
    bool dryRun_ = false;
};

tools::RenderSettings renderSettings(const tools::RenderOptions& options, const jobrun::FooterContacts& footer,
                                     const QByteArray& ownerPassword) {
    tools::RenderSettings settings;
    const QString pictures = options.pictureFolder.isEmpty() ? jobrun::defaultPictureFolder() : options.pictureFolder;
    settings.job = jobrun::JobSettings{options.delimiter, options.quote, QDir(pictures), footer};
    settings.format = options.format;
    settings.dpi = options.dpi;
    settings.pdfA = options.pdfA;
    settings.password = options.password;
    settings.ownerPassword = ownerPassword;
    return settings;
}

// Messages may hold any byte a job file holds, NUL included: they are
// written by their length.
void printMessage(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int usageFailure(std::string_view message) {
    printMessage("slipforge-render: ");
    printMessage(message);
    printMessage("\nTry \"slipforge-render --help\".\n");
    return 2;
}

void printJobFailure(const tools::JobOutput& job, std::string_view message) {
    printMessage(QFile::encodeName(job.jobFile).toStdString());
    printMessage(": ");
    printMessage(message);
    printMessage("\n");
}

// --dry-run: one line a job on standard output, as each is decided, and the
// counts. Without --skip-done every job would be rendered, which planning
// alone tells; with it, each job's record is read on the rendering processes.
int dryRun(const tools::RenderOptions& options, const tools::RenderSettings& settings,
           const std::vector<tools::JobOutput>& outputs, const std::vector<tools::JobRecord>& givenUp) {
    for (const tools::JobRecord& record : givenUp)
        std::printf("%s\n",
                    tools::plannedLine(tools::PlannedAction::GiveUp, {record.job, {}},
                                       QStringLiteral("failed %1 times: %2").arg(record.attempts).arg(record.message))
                        .toLocal8Bit()
                        .constData());
    qint64 render = 0;
    qint64 skip = 0;
    qint64 unreadable = 0;
    const auto tell = [&](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        (line.starts_with("skip ") ? skip : render) += 1;
    };
    if (!options.skipDone) {
        for (const tools::JobOutput& job : outputs)
            tell(tools::plannedLine(tools::PlannedAction::Render, job).toLocal8Bit().toStdString());
    } else {
        tools::runJobs(
            int(outputs.size()), options.jobs, [&] { return std::make_unique<QtRenderer>(settings, options, outputs); },
            [&](int index, const tools::JobResult& result, int, int) {
                if (result.rendered) return tell(result.account);
                ++unreadable;
                printJobFailure(outputs[std::size_t(index)], result.message);
            });
    }
    std::printf("dry run, nothing written: %lld jobs: %lld to render, %lld already done, %lld to give up, %lld that "
                "cannot be read\n",
                static_cast<long long>(outputs.size()) + static_cast<long long>(givenUp.size()),
                static_cast<long long>(render), static_cast<long long>(skip), static_cast<long long>(givenUp.size()),
                static_cast<long long>(unreadable));
    return std::fflush(stdout) == 0 && unreadable == 0 ? 0 : 1;
}

void checkPictureFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        throw tools::UsageError(QStringLiteral("the picture folder \"%1\" does not exist").arg(folder).toStdString());
    if (!info.isDir())
        throw tools::UsageError(
            QStringLiteral("the picture folder \"%1\" is a file, not a folder; give the folder that holds the bitmaps")
                .arg(folder)
                .toStdString());
}

// What a rendering call decides before its first job.
struct PlannedCall {
    tools::SelectedJobs selected;
    std::vector<tools::JobOutput> outputs; // of selected.jobs, in the same order
    tools::RenderSettings settings;
    std::optional<tools::ReportWriter> report;
    std::vector<tools::JobRecord> givenUp; // jobs taken out of selected.jobs and outputs
};

// The owner password is read from a file, never from the command line, where
// any user's ps would show it. Throws UsageError.
QByteArray ownerPassword(const tools::RenderOptions& options, tools::CallFiles& inputs) {
    if (options.ownerPasswordFile.isEmpty()) return {};
    inputs.add(options.ownerPasswordFile, QStringLiteral("the owner password file"));
    return tools::readOwnerPasswordFile(options.ownerPasswordFile);
}

tools::RenderSettings callSettings(const tools::RenderOptions& options, tools::CallFiles& inputs) {
    return renderSettings(options, jobrun::readFooterContacts(jobrun::footerSettingsPath()),
                          ownerPassword(options, inputs));
}

// Writes the shard lists of a run and its manifest, and renders nothing: the
// whole list is read and checked here once, so that no shard needs to.
int splitRun(tools::RenderOptions options) {
    if (options.format == tools::OutputFormat::Pdf) jobrun::checkPdfCreationDate();
    options.shard = {0, options.mergeShards};
    tools::SelectedJobs selected;
    selected.listFile = std::make_unique<tools::JobListFile>(options.list);
    options = tools::optionsForJobs(options, {});
    tools::CallFiles inputs;
    const tools::RenderSettings settings = callSettings(options, inputs);
    const QString folder = tools::OutputNaming(options).folder();
    const tools::ListDigest list = tools::writeShardLists(
        *selected.listFile, options.shard.count, options.splitList, [&](const tools::ListDigest& digest) {
            selected.list = digest;
            const QJsonObject run = tools::describeRun(options, digest, settings);
            if (tools::compareWithRun(folder, run) == tools::RunMatch::Matches) return;
            tools::refuseClashesInList(selected, options);
            if (!QDir().mkpath(folder))
                throw tools::UsageError(
                    QStringLiteral("cannot make the output folder \"%1\"").arg(folder).toStdString());
            tools::claimRun(folder, run);
        });
    std::fprintf(stderr, "slipforge-render: %lld jobs in %lld shard lists in \"%s\"\n", list.jobs, options.shard.count,
                 QFile::encodeName(options.splitList).constData());
    return 0;
}

// In order: the shard's jobs, the settings, their outputs, the run manifest,
// and (unless it is a dry run) the shard's report, locked before anything is
// removed or written, and the jobs it gives up. `options` become those of the
// jobs selected. Throws UsageError and slipforge::Failure.
void planCall(tools::RenderOptions& options, PlannedCall& call) {
    if (options.format == tools::OutputFormat::Pdf)
        jobrun::checkPdfCreationDate(); // a bad value fails the call, not each job
    tools::CallFiles inputs;
    call.selected =
        options.shardList.isEmpty() ? tools::selectJobs(options, inputs) : tools::selectShardList(options, inputs);
    options = tools::optionsForJobs(options, call.selected.jobs);
    call.settings = callSettings(options, inputs);
    call.outputs = tools::planOutputs(options, inputs);
    if (!options.report.isEmpty()) tools::refuseUnsafeReport(options.report, inputs, call.outputs, options.format);

    // A run of a list has a manifest; the list of a run whose manifest this
    // call matches was checked whole by the call that wrote the manifest. A
    // shard list has only its shard's jobs: its run must have a manifest.
    if (options.list.isEmpty() && options.shardList.isEmpty()) {
        tools::refuseClashesInList(call.selected, options);
    } else {
        const QString folder = tools::OutputNaming(options).folder();
        const QJsonObject run = tools::describeRun(options, call.selected.list, call.settings);
        if (tools::compareWithRun(folder, run) == tools::RunMatch::NoManifest) {
            if (!options.shardList.isEmpty())
                throw tools::UsageError(
                    QStringLiteral("\"%1\" holds no run manifest, which the shard list \"%2\" needs; write the "
                                   "shard lists again with --split-list and -o \"%1\"")
                        .arg(folder, options.shardList)
                        .toStdString());
            tools::refuseClashesInList(call.selected, options);
            if (!options.dryRun) tools::claimRun(folder, run);
        }
    }

    if (options.dryRun) {
        if (options.report.isEmpty()) return;
        tools::ReportWriter earlier(options.report, options.shard, call.selected.jobs, tools::ReportAccess::ReadOnly);
        call.givenUp = tools::giveUpJobs(earlier, options.maxAttempts, call.selected.jobs, call.outputs);
        return;
    }
    if (!options.report.isEmpty()) call.report.emplace(options.report, options.shard, call.selected.jobs);
    if (const int removed = tools::removeAbandonedFiles(call.outputs, options.format))
        std::fprintf(stderr, "slipforge-render: removed %d temporary files left by stopped runs\n", removed);
    if (call.report)
        call.givenUp = tools::giveUpJobs(*call.report, options.maxAttempts, call.selected.jobs, call.outputs);
}

// Renders the planned jobs; returns the exit status.
int renderAll(const tools::RenderOptions& options, PlannedCall& call) {
    const std::vector<tools::JobOutput>& outputs = call.outputs;
    const int count = int(outputs.size());
    tools::ProgressBar progress(count);
    tools::RunTotals totals;
    for (const tools::JobRecord& record : call.givenUp) totals.add(record);
    const auto results = tools::runJobs(
        count, options.jobs, [&] { return std::make_unique<QtRenderer>(call.settings, options, outputs); },
        [&](int index, const tools::JobResult& result, int finished, int failed) {
            progress.update(finished, failed);
            if (!call.report) return;
            const tools::JobRecord record = tools::endedRecord(call.selected.jobs[std::size_t(index)], result);
            totals.add(record);
            call.report->write(record);
        },
        [&](int index) { tools::removeAbandonedFiles({outputs[std::size_t(index)]}, options.format); });
    progress.clear();

    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (results[std::size_t(i)].rendered) continue;
        ++failed;
        printJobFailure(outputs[std::size_t(i)], results[std::size_t(i)].message);
    }
    for (const tools::JobRecord& record : call.givenUp) {
        printMessage(QFile::encodeName(record.job).toStdString());
        printMessage(": given up after " + std::to_string(record.attempts) + " failed attempts: ");
        printMessage(record.message.toStdString());
        printMessage("\n");
    }
    if (call.report) {
        if (!call.report->finish()) {
            std::fprintf(stderr, "slipforge-render: %s\n", call.report->error().toLocal8Bit().constData());
            failed = std::max(failed, 1);
        }
        std::fprintf(stderr, "slipforge-render: %s\n", totals.text().toLocal8Bit().constData());
    }
    return failed ? 1 : call.givenUp.empty() ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    jobrun::installProcessOutputHooks();
    jobrun::keepFreedMemory();
    if (jobrun::isSetupCheckRequest(argc, argv))
        return jobrun::runSetupCheck(argc, argv, jobrun::CheckedProgram::SlipforgeRender);
    // "--check --pictures DIR": the folder a run will be given.
    if (argc == 4 && std::string_view(argv[1]) == "--check" && std::string_view(argv[2]) == "--pictures")
        return jobrun::runSetupCheck(2, argv, jobrun::CheckedProgram::SlipforgeRender, {},
                                     {QString::fromLocal8Bit(argv[3])});
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    tools::RenderOptions options;
    PlannedCall call;
    try {
        options = tools::parseRenderOptions(arguments, int(std::max(1u, std::thread::hardware_concurrency())));
        if (options.help) {
            std::fputs(tools::renderUsage().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (options.version) {
            std::puts("slipforge-render " SLIPFORGE_VERSION);
            return 0;
        }
        if (!options.pictureFolder.isEmpty()) checkPictureFolder(options.pictureFolder);
        if (options.mergeReports) return tools::mergeCommand(options);
        if (!options.splitList.isEmpty()) return splitRun(options);
        planCall(options, call);
    } catch (const tools::UsageError& error) {
        return usageFailure(error.what());
    } catch (const Failure& error) {
        return usageFailure(error.what());
    }
    tools::handleInterruptions();

    // Rendering needs fonts and painting, never a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    jobrun::provideRuntimeDirectory();
    return options.dryRun ? dryRun(options, call.settings, call.outputs, call.givenUp) : renderAll(options, call);
}
