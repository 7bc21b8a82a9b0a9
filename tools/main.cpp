// slipforge-render: renders Slipforge job files to PDF, PNG or a JSON page
// dump, for archiving, e-statements and tests. See renderUsage().

#include "BatchRun.h"
#include "DoneManifest.h"
#include "Interruption.h"
#include "OutputPlan.h"
#include "OwnerPasswordFile.h"
#include "ProgressBar.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "ReportFile.h"
#include "WorkerPool.h"
#include "docframe/EngineError.h"
#include "docframe/Output.h"
#include "job/JobError.h"
#include "jobrun/DisplayFallback.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"
#include "jobrun/SetupCheckProgram.h"
#include "jobrun/Translations.h"

#include <QFileInfo>
#include <QGuiApplication>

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
    QtRenderer(const tools::RenderOptions& options, const documents::FooterContacts& footer,
               const QByteArray& ownerPassword,
               const std::vector<tools::JobOutput>& outputs)
        : application_(argc_, argv_), outputs_(outputs) {
        const QString pictures = options.pictureFolder.isEmpty() ? app::defaultPictureFolder() : options.pictureFolder;
        settings_.job = app::JobSettings{options.delimiter, options.quote, QDir(pictures), footer};
        settings_.format = options.format;
        settings_.dpi = options.dpi;
        app::useLanguage(app::languageFromEnvironment());
        skipDone_ = options.skipDone;
        settings_.pdfA = options.pdfA;
        settings_.password = options.password;
        settings_.ownerPassword = ownerPassword;
    }

    std::string render(int index) override {
        return tools::renderAndDescribe(outputs_[std::size_t(index)], settings_, skipDone_);
    }

private:
    static inline char name_[] = "slipforge-render";
    int argc_ = 1;
    char* argv_[2] = {name_, nullptr};
    QGuiApplication application_;
    const std::vector<tools::JobOutput>& outputs_;
    tools::RenderSettings settings_;
    bool skipDone_ = false;
};

// Messages may hold any byte a job file holds, NUL included: they are
// written by their length.
void printMessage(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int usageFailure(std::string_view message) {
    printMessage("slipforge-render: ");
    printMessage(message);
    printMessage("\nTry \"slipforge-render --help\".\n");
    return 2;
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

} // namespace

int main(int argc, char** argv) {
    if (app::isSetupCheckRequest(argc, argv)) return app::runSetupCheck(argc, argv, app::CheckedProgram::SlipforgeRender);
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    tools::RenderOptions options;
    std::vector<tools::JobOutput> outputs;
    std::vector<tools::ListedJob> jobs;
    std::optional<tools::ReportWriter> report;
    std::vector<tools::JobRecord> givenUp;
    documents::FooterContacts footer;
    QByteArray ownerPassword;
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
        if (options.format == tools::OutputFormat::Pdf) docframe::pdfCreationDate();   // a bad value fails the call, not each job
        tools::CallFiles inputs;
        jobs = tools::selectJobs(options, inputs);
        options = tools::optionsForJobs(options, jobs);
        // The owner password is read from a file, never from the command line,
        // where any user's ps would show it.
        if (!options.ownerPasswordFile.isEmpty()) {
            ownerPassword = tools::readOwnerPasswordFile(options.ownerPasswordFile);
            inputs.add(options.ownerPasswordFile, QStringLiteral("the owner password file"));
        }
        outputs = tools::planOutputs(options, inputs);
        tools::removeAbandonedFiles(outputs, options.format);
        footer = app::readFooterContacts(app::footerSettingsPath());
        if (!options.report.isEmpty()) {
            tools::refuseUnsafeReport(options.report, inputs, outputs, options.format);
            report.emplace(options.report, options.shard, jobs);
            givenUp = tools::giveUpJobs(*report, options.maxAttempts, jobs, outputs);
        }
    } catch (const tools::UsageError& error) {
        return usageFailure(error.what());
    } catch (const job::JobError& error) {
        return usageFailure(error.what());
    } catch (const docframe::EngineError& error) {
        return usageFailure(error.what());
    }
    tools::handleInterruptions();

    // Rendering needs fonts and painting, never a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    app::provideRuntimeDirectory();
    const int count = int(outputs.size());
    tools::ProgressBar progress(count);
    tools::RunTotals totals;
    for (const tools::JobRecord& record : givenUp) totals.add(record);
    const auto results = tools::runJobs(
        count, options.jobs, [&] { return std::make_unique<QtRenderer>(options, footer, ownerPassword, outputs); },
        [&](int index, const tools::JobResult& result, int finished, int failed) {
            progress.update(finished, failed);
            if (!report) return;
            const tools::JobRecord record = tools::endedRecord(jobs[std::size_t(index)], result);
            totals.add(record);
            report->write(record);
        });
    progress.clear();

    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (results[std::size_t(i)].rendered) continue;
        ++failed;
        printMessage(QFile::encodeName(outputs[std::size_t(i)].jobFile).toStdString());
        printMessage(": ");
        printMessage(results[std::size_t(i)].message);
        printMessage("\n");
    }
    for (const tools::JobRecord& record : givenUp) {
        printMessage(QFile::encodeName(record.job).toStdString());
        printMessage(": given up after " + std::to_string(record.attempts) + " failed attempts: ");
        printMessage(record.message.toStdString());
        printMessage("\n");
    }
    if (report) {
        if (!report->finish()) {
            std::fprintf(stderr, "slipforge-render: %s\n", report->error().toLocal8Bit().constData());
            failed = std::max(failed, 1);
        }
        std::fprintf(stderr, "slipforge-render: %s\n", totals.text().toLocal8Bit().constData());
    }
    return failed ? 1 : givenUp.empty() ? 0 : 3;
}
