#include "tools/OutputPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace slipforge::tools {

namespace {

QString extension(OutputFormat format) {
    switch (format) {
    case OutputFormat::Pdf: return QStringLiteral(".pdf");
    case OutputFormat::Json: return QStringLiteral(".json");
    case OutputFormat::Png: return {};   // the page files add "-<n>.png"
    }
    return {};
}

QString pngStem(const QString& file) {
    return file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? file.chopped(4) : file;
}

} // namespace

std::vector<JobOutput> planOutputs(const RenderOptions& options) {
    std::vector<JobOutput> outputs;
    const bool intoFolder = options.jobFiles.size() > 1 || options.output.isEmpty() ||
                            options.output.endsWith(QLatin1Char('/')) || QFileInfo(options.output).isDir();
    if (!intoFolder) {
        const QString file = options.format == OutputFormat::Png ? pngStem(options.output) : options.output;
        outputs.push_back({options.jobFiles.front(), file});
        return outputs;
    }

    const QString folder = options.output.isEmpty() ? QStringLiteral(".") : options.output;
    if (!QDir().mkpath(folder))
        throw UsageError(QStringLiteral("cannot create the output folder \"%1\"").arg(folder).toStdString());
    QHash<QString, QString> jobByOutput;
    for (const QString& jobFile : options.jobFiles) {
        const QString output =
            QDir(folder).filePath(QFileInfo(jobFile).completeBaseName() + extension(options.format));
        const QString clean = QDir::cleanPath(QDir(folder).absoluteFilePath(output));
        if (jobByOutput.contains(clean))
            throw UsageError(QStringLiteral("the jobs \"%1\" and \"%2\" would both be written to \"%3\"; "
                                            "render them in separate calls or rename one")
                                 .arg(jobByOutput.value(clean), jobFile, output)
                                 .toStdString());
        jobByOutput.insert(clean, jobFile);
        outputs.push_back({jobFile, output});
    }
    return outputs;
}

} // namespace slipforge::tools
