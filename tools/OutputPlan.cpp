#include "OutputPlan.h"

#include "job/JobFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <filesystem>
#include <system_error>
#include <utility>

#include <sys/stat.h>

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
// the call's own job files (compared by device and inode, whatever the path
// says) nor anything but a regular file: a FIFO or device would be replaced by
// a file, /dev/null included.
void refuseUnsafeOutputs(const std::vector<JobOutput>& outputs, const RenderOptions& options) {
    std::vector<std::pair<job::FileIdentity, QString>> jobs;
    for (const QString& jobFile : options.jobFiles)
        if (const auto identity = job::identityOf(QFile::encodeName(jobFile).toStdString()))
            jobs.emplace_back(*identity, jobFile);
    for (const JobOutput& output : outputs) {
        for (const QString& target : existingTargets(output.output, options.format)) {
            const std::string path = QFile::encodeName(target).toStdString();
            struct stat status {};
            if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) != 0)
                continue;   // a dangling link is replaced like a missing file
            if (!S_ISREG(status.st_mode))
                refuse(QStringLiteral("the output \"%1\" of the job \"%2\" exists and is not a regular file; "
                                      "give another output with -o")
                           .arg(target, output.jobFile));
            const auto identity = job::identityOf(path);
            for (const auto& [jobIdentity, jobFile] : jobs)
                if (identity && identity->device == jobIdentity.device && identity->inode == jobIdentity.inode)
                    refuse(QStringLiteral("the output \"%1\" of the job \"%2\" is the job file \"%3\" itself; "
                                          "give another output with -o")
                               .arg(target, output.jobFile, jobFile));
        }
    }
}

} // namespace

std::vector<JobOutput> planOutputs(const RenderOptions& options) {
    std::vector<JobOutput> outputs;
    const bool intoFolder = options.jobFiles.size() > 1 || options.output.isEmpty() ||
                            options.output.endsWith(QLatin1Char('/')) || QFileInfo(options.output).isDir();
    if (!intoFolder) {
        const QString file = options.format == OutputFormat::Png ? pngStem(options.output) : options.output;
        outputs.push_back({options.jobFiles.front(), file});
        refuseUnsafeOutputs(outputs, options);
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
    refuseUnsafeOutputs(outputs, options);
    return outputs;
}

} // namespace slipforge::tools
