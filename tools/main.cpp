// slipforge-render: renders Slipforge job files to PDF, PNG or a JSON page
// dump, for archiving, e-statements and tests. See renderUsage().

#include "app/DisplayFallback.h"
#include "app/FooterSettings.h"
#include "app/JobRun.h"
#include "app/SetupCheckProgram.h"
#include "tools/OutputPlan.h"
#include "tools/ProgressBar.h"
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"
#include "tools/WorkerPool.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

using namespace slipforge;

// One rendering process: its Qt application on the offscreen platform and
// the settings every job of the call shares.
class QtRenderer : public tools::JobRenderer {
public:
    QtRenderer(const tools::RenderOptions& options, const std::vector<tools::JobOutput>& outputs)
        : application_(argc_, argv_), outputs_(outputs) {
        const QString pictures = options.pictureFolder.isEmpty() ? app::defaultPictureFolder() : options.pictureFolder;
        settings_.job = app::JobSettings{options.delimiter, options.quote, QDir(pictures),
                                         app::readFooterContacts(app::footerSettingsPath())};
        settings_.format = options.format;
        settings_.dpi = options.dpi;
    }

    void render(int index) override { tools::renderJob(outputs_[std::size_t(index)], settings_); }

private:
    static inline char name_[] = "slipforge-render";
    int argc_ = 1;
    char* argv_[2] = {name_, nullptr};
    QGuiApplication application_;
    const std::vector<tools::JobOutput>& outputs_;
    tools::RenderSettings settings_;
};

int usageFailure(const char* message) {
    std::fprintf(stderr, "slipforge-render: %s\nTry \"slipforge-render --help\".\n", message);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (app::isSetupCheckRequest(argc, argv)) return app::runSetupCheck(argc, argv, app::CheckedProgram::SlipforgeRender);
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    tools::RenderOptions options;
    std::vector<tools::JobOutput> outputs;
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
        if (!options.pictureFolder.isEmpty() && !QFileInfo(options.pictureFolder).isDir())
            throw tools::UsageError(
                QStringLiteral("the picture folder \"%1\" does not exist").arg(options.pictureFolder).toStdString());
        outputs = tools::planOutputs(options);
    } catch (const tools::UsageError& error) {
        return usageFailure(error.what());
    }

    // Rendering needs fonts and painting, never a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    app::provideRuntimeDirectory();
    const int count = int(outputs.size());
    tools::ProgressBar progress(count);
    const auto results = tools::runJobs(
        count, options.jobs, [&] { return std::make_unique<QtRenderer>(options, outputs); },
        [&](int finished, int failed) { progress.update(finished, failed); });
    progress.clear();

    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (results[std::size_t(i)].rendered) continue;
        ++failed;
        std::fprintf(stderr, "%s: %s\n", QFile::encodeName(outputs[std::size_t(i)].jobFile).constData(),
                     results[std::size_t(i)].message.c_str());
    }
    return failed ? 1 : 0;
}
