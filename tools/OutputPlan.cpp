#include "OutputPlan.h"

#include "CallFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <filesystem>
#include <system_error>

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

[[noreturn]] void refuse(const QString& message) { throw UsageError(message.toStdString()); }

void createFolder(const QString& folder) {
    const QFileInfo info(QDir::cleanPath(folder));   // "file/" names no file at all
    if (info.exists() && !info.isDir())
        refuse(QStringLiteral("cannot create the output folder \"%1\": a file of that name exists; "
                              "give a folder with -o, or a new name")
                   .arg(folder));
    if (std::error_code error; !std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error) &&
                               error)
        refuse(QStringLiteral("cannot create the output folder \"%1\": %2")
                   .arg(folder, QString::fromLocal8Bit(error.message())));
}

// The files an output would replace: the file itself, or the page files of a PNG stem.
QStringList existingTargets(const QString& output, OutputFormat format) {
    if (format != OutputFormat::Png) return QFileInfo::exists(output) || QFileInfo(output).isSymLink() ? QStringList{output} : QStringList{};
    const QFileInfo stem(output);
    const QDir folder(stem.path());
    QStringList pages;
    for (const QString& name :
         folder.entryList({stem.fileName() + QStringLiteral("-*.png")}, QDir::AllEntries | QDir::System | QDir::Hidden))
        pages << folder.filePath(name);
    return pages;
}

// An output is renamed over whatever has its name, so it must never be one of
// the call's own inputs, whatever shard they are in, nor anything but a
// regular file: a FIFO or device would be replaced by a file, /dev/null
// included.
void refuseUnsafeOutputs(const std::vector<JobOutput>& outputs, const RenderOptions& options,
                         const CallFiles& inputs) {
    const QString advice = QStringLiteral("give another output with -o");
    for (const JobOutput& output : outputs) {
        QStringList targets = existingTargets(output.output, options.format);
        if (options.format != OutputFormat::Png && targets.isEmpty()) targets << output.output;
        for (const QString& target : targets) {
            const QString what = QStringLiteral("the output \"%1\" of the job \"%2\"").arg(target, output.jobFile);
            refuseUnwritableTarget(target, what, advice);
            if (const auto input = inputs.collisionWith(target))
                throw UsageError(QStringLiteral("%1 is %2; %3").arg(what, *input, advice).toStdString());
        }
    }
}

} // namespace

std::vector<JobOutput> planOutputs(const RenderOptions& options, const CallFiles& inputs) {
    std::vector<JobOutput> outputs;
    const bool intoFolder = options.jobFiles.size() > 1 || options.output.isEmpty() ||
                            options.output.endsWith(QLatin1Char('/')) || QFileInfo(options.output).isDir();
    if (!intoFolder) {
        const QString file = options.format == OutputFormat::Png ? pngStem(options.output) : options.output;
        outputs.push_back({options.jobFiles.front(), file});
        refuseUnsafeOutputs(outputs, options, inputs);
        return outputs;
    }

    const QString folder = options.output.isEmpty() ? QStringLiteral(".") : options.output;
    createFolder(folder);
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
    refuseUnsafeOutputs(outputs, options, inputs);
    return outputs;
}


void refuseUnsafeReport(const QString& report, const CallFiles& inputs, const std::vector<JobOutput>& outputs,
                        OutputFormat format) {
    const QString what = QStringLiteral("the report \"%1\"").arg(report);
    const QString advice = QStringLiteral("give another file with --report");
    refuseUnwritableTarget(report, what, advice);
    if (const auto input = inputs.collisionWith(report))
        throw UsageError(QStringLiteral("%1 is %2; %3").arg(what, *input, advice).toStdString());
    CallFiles written;
    const QString name = QFileInfo(report).fileName();
    for (const JobOutput& output : outputs) {
        const QFileInfo stem(output.output);
        const bool pageOfStem = format == OutputFormat::Png && name.startsWith(stem.fileName() + QLatin1Char('-')) &&
                                name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
                                absoluteCleanPath(stem.path()) == absoluteCleanPath(QFileInfo(report).path());
        if (pageOfStem) written.add(report, QStringLiteral("a page file of the job \"%1\"").arg(output.jobFile));
        else written.add(output.output, QStringLiteral("the output of the job \"%1\"").arg(output.jobFile));
    }
    if (const auto output = written.collisionWith(report))
        throw UsageError(QStringLiteral("%1 is %2; %3").arg(what, *output, advice).toStdString());
}

} // namespace slipforge::tools
