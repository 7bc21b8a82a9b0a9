#include "OutputPlan.h"

#include "CallFiles.h"
#include "FolderEntries.h"
#include "OutputNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace slipforge::tools {

namespace {

QString pngStem(const QString& file) {
    return file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? file.chopped(4) : file;
}

[[noreturn]] void refuse(const QString& message) { throw UsageError(message.toStdString()); }

// A file where the folder, or a folder above it, would be: no call could
// create it.
void refuseFileInPlaceOf(const QString& folder) {
    for (QFileInfo at(QDir::cleanPath(folder));; at = QFileInfo(at.path())) { // "file/" names no file at all
        if (at.exists()) {
            if (at.isDir()) return;
            if (at.filePath() == QDir::cleanPath(folder))
                refuse(QStringLiteral("cannot create the output folder \"%1\": a file of that name exists; "
                                      "give a folder with -o, or a new name")
                           .arg(folder));
            refuse(QStringLiteral("cannot create the output folder \"%1\": the file \"%2\" stands in its way; "
                                  "give a folder with -o, or a new name")
                       .arg(folder, at.filePath()));
        }
        if (at.path() == at.filePath()) return;
    }
}

// Creates the folder, or on a dry run only says whether it could be.
void provideFolder(const QString& folder, bool dryRun) {
    refuseFileInPlaceOf(folder);
    if (dryRun) return;
    if (std::error_code error;
        !std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error) && error)
        refuse(QStringLiteral("cannot create the output folder \"%1\": %2")
                   .arg(folder, QString::fromLocal8Bit(error.message())));
}

// The page files "<stem>-<n>.png" already in the folders of PNG outputs, by
// stem: each folder is listed once, however many outputs it holds.
class PageFiles {
public:
    const QStringList& of(const QString& stem) {
        const QFileInfo info(stem);
        const QString folder = info.path();
        if (!listed_.contains(folder)) {
            listed_.insert(folder);
            const QDir dir(folder);
            for (const QString& name :
                 dir.entryList({QStringLiteral("*-*.png")}, QDir::AllEntries | QDir::System | QDir::Hidden))
                pages_[dir.filePath(name.left(name.lastIndexOf(QLatin1Char('-'))))] << dir.filePath(name);
        }
        return pages_[QDir(folder).filePath(info.fileName())];
    }

private:
    QSet<QString> listed_;
    QHash<QString, QStringList> pages_;
};

// An output is renamed over whatever has its name, so it must never be one of
// the call's own inputs, nor anything but a regular file: a FIFO or device
// would be replaced by a file, /dev/null included. A link is replaced, never
// written through; but where it leads says what the caller meant, so it must
// not lead to an input either.
void refuseUnsafeOutput(const QString& target, const QString& jobFile, bool plainFile, const CallFiles& inputs) {
    const QString advice = QStringLiteral("give another output with -o");
    const auto what = [&] { return QStringLiteral("the output \"%1\" of the job \"%2\"").arg(target, jobFile); };
    std::optional<QString> input;
    if (plainFile) {
        refuseSystemFolder(target, what, advice);
        input = inputs.collisionWith(target, std::nullopt);
    } else {
        refuseUnwritableTarget(target, what(), advice);
        input = inputs.collisionWith(target);
        const QString reached = QFileInfo(target).canonicalFilePath();
        if (!input && !reached.isEmpty()) input = inputs.collisionWith(reached);
    }
    if (input) throw UsageError(QStringLiteral("%1 is %2; %3").arg(what(), *input, advice).toStdString());
}

void refuseUnsafeOutputs(const std::vector<JobOutput>& outputs, const RenderOptions& options, const CallFiles& inputs) {
    if (options.format == OutputFormat::Png) {
        PageFiles pageFiles;
        for (const JobOutput& output : outputs)
            for (const QString& page : pageFiles.of(output.output))
                refuseUnsafeOutput(page, output.jobFile, false, inputs);
        return;
    }
    const std::vector<Presence> presence = presenceOfOutputs(outputs);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        refuseUnsafeOutput(outputs[i].output, outputs[i].jobFile, presence[i] != Presence::Other, inputs);
}

// Two jobs of the call that would write the same output, found by sorting
// digests of the outputs' paths: linear in memory, n log n in time.
void refuseSharedOutputs(const std::vector<JobOutput>& outputs) {
    std::vector<std::pair<std::size_t, std::size_t>> digests; // digest of the clean path, index
    digests.reserve(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        digests.emplace_back(qHash(absoluteCleanPath(outputs[i].output), 0), i);
    std::sort(digests.begin(), digests.end());
    for (std::size_t i = 1; i < digests.size(); ++i) {
        if (digests[i].first != digests[i - 1].first) continue;
        const JobOutput& first = outputs[digests[i - 1].second];
        const JobOutput& second = outputs[digests[i].second];
        if (absoluteCleanPath(first.output) == absoluteCleanPath(second.output))
            refuse(sharedOutputMessage(first.jobFile, second.jobFile, second.output));
    }
}

} // namespace

QString sharedOutputMessage(const QString& firstJob, const QString& secondJob, const QString& output) {
    return QStringLiteral("the jobs \"%1\" and \"%2\" would both be written to \"%3\"; give --root with the "
                          "folder that holds the jobs' folders, so that outputs mirror them, or rename one")
        .arg(firstJob, secondJob, output);
}

std::vector<JobOutput> planOutputs(const RenderOptions& options, const CallFiles& inputs) {
    std::vector<JobOutput> outputs;
    const bool intoFolder = options.jobFiles.size() > 1 || options.output.isEmpty() ||
                            options.output.endsWith(QLatin1Char('/')) || QFileInfo(options.output).isDir() ||
                            !options.root.isEmpty() || options.hashFolders;
    if (!intoFolder) {
        const QString file = options.format == OutputFormat::Png ? pngStem(options.output) : options.output;
        outputs.push_back({options.jobFiles.front(), file});
        refuseUnsafeOutputs(outputs, options, inputs);
        return outputs;
    }

    const OutputNaming naming(options);
    outputs.reserve(std::size_t(options.jobFiles.size()));
    for (const QString& jobFile : options.jobFiles) outputs.push_back({jobFile, naming.output(jobFile)});
    refuseSharedOutputs(outputs);
    provideFolder(naming.folder(), options.dryRun);
    QSet<QString> folders;
    for (const JobOutput& output : outputs) folders.insert(QFileInfo(output.output).path());
    for (const QString& folder : folders) provideFolder(folder, options.dryRun);
    refuseUnsafeOutputs(outputs, options, inputs);
    return outputs;
}

void refuseUnsafeReport(const QString& report, const CallFiles& inputs, const std::vector<JobOutput>& outputs,
                        OutputFormat format) {
    const QString what = QStringLiteral("the report \"%1\"").arg(report);
    const QString advice = QStringLiteral("give another file with --report");
    refuseUnwritableTarget(report, what, advice);
    // A report is written in place: through any other name of it, a job or
    // an output would be written over. Job files are known by path only, so
    // a report with other names (hard links) is refused.
    if (struct stat status{}; ::stat(QFile::encodeName(report).constData(), &status) == 0 && status.st_nlink > 1)
        throw UsageError(QStringLiteral("%1 has other names (hard links), which it would be written through; %2")
                             .arg(what, advice)
                             .toStdString());
    const QString real = QFileInfo(report).canonicalFilePath(); // through a link to the file it names
    for (const QString& form : {report, real.isEmpty() ? report : real})
        if (const auto input = inputs.collisionWith(form))
            throw UsageError(QStringLiteral("%1 is %2; %3").arg(what, *input, advice).toStdString());
    if (format != OutputFormat::Png) {
        const QString reportPath = real.isEmpty() ? folderResolvedPath(report) : real;
        for (const JobOutput& output : outputs)
            if (folderResolvedPath(output.output) == reportPath)
                throw UsageError(QStringLiteral("%1 is the output \"%2\" of the job \"%3\"; %4")
                                     .arg(what, output.output, output.jobFile, advice)
                                     .toStdString());
        return;
    }
    // A PNG set's page files are not known before they are written.
    const QString name = QFileInfo(report).fileName();
    const QString reportFolder = absoluteCleanPath(QFileInfo(report).path());
    for (const JobOutput& output : outputs) {
        const QFileInfo stem(output.output);
        if (name.startsWith(stem.fileName() + QLatin1Char('-')) &&
            name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && absoluteCleanPath(stem.path()) == reportFolder)
            throw UsageError(QStringLiteral("%1 is a page file of the job \"%2\"; %3")
                                 .arg(what, output.jobFile, advice)
                                 .toStdString());
    }
}

} // namespace slipforge::tools
