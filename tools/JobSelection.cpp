#include "JobSelection.h"

#include "OutputNaming.h"
#include "OutputPlan.h"

#include <QCryptographicHash>

namespace slipforge::tools {

namespace {

// The command line's jobs, as a list is read.
ListDigest forEachCommandLineJob(const QStringList& jobFiles, const std::function<void(qint64, const QString&)>& visit) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (qint64 position = 0; position < jobFiles.size(); ++position) {
        digest.addData(QFile::encodeName(jobFiles[position]) + '\n');
        visit(position, jobFiles[position]);
    }
    return {QString::fromLatin1(digest.result().toHex()), jobFiles.size()};
}

ListDigest forEachJob(SelectedJobs& selected, const RenderOptions& options,
                      const std::function<void(qint64, const QString&)>& visit) {
    return selected.listFile ? selected.listFile->read(visit) : forEachCommandLineJob(options.jobFiles, visit);
}

bool writesIntoFolder(const RenderOptions& options) {
    return !options.list.isEmpty() || options.shard.count > 1 || !options.root.isEmpty() || options.hashFolders;
}

} // namespace

SelectedJobs selectJobs(const RenderOptions& options, CallFiles& inputs) {
    SelectedJobs selected;
    if (!options.list.isEmpty()) {
        selected.listFile = std::make_unique<JobListFile>(options.list);
        if (options.list != QLatin1String("-"))
            inputs.add(options.list, QStringLiteral("the job list \"%1\"").arg(selected.listFile->name()));
    }
    selected.list = forEachJob(selected, options, [&](qint64 position, const QString& path) {
        if (!options.shard.holds(position)) return;
        selected.jobs.push_back({position, path});
        inputs.addJob(path);
    });
    return selected;
}

RenderOptions optionsForJobs(const RenderOptions& options, const std::vector<ListedJob>& jobs) {
    RenderOptions selected = options;
    selected.jobFiles.clear();
    selected.jobFiles.reserve(qsizetype(jobs.size()));
    for (const ListedJob& job : jobs) selected.jobFiles << job.path;
    if (writesIntoFolder(options) && !selected.output.isEmpty() && !selected.output.endsWith(QLatin1Char('/')))
        selected.output += QLatin1Char('/');
    return selected;
}

void refuseClashesWithOtherShards(SelectedJobs& selected, const RenderOptions& options, const WrittenFiles& written) {
    if (options.shard.count == 1) return;
    const OutputNaming naming(options);
    const bool named = options.format != OutputFormat::Png;
    forEachJob(selected, options, [&](qint64 position, const QString& path) {
        if (options.shard.holds(position)) return;
        if (const auto file = written.replacing(path))
            throw UsageError(QStringLiteral("the job file \"%1\" of the list (position %2) is %3; give another "
                                            "output with -o")
                                 .arg(path, QString::number(position), *file)
                                 .toStdString());
        if (!named) return;
        const QString output = naming.output(path);
        if (const JobOutput* mine = written.jobWritingTo(output))
            throw UsageError((sharedOutputMessage(mine->jobFile, path, output) +
                              QStringLiteral(" (\"%1\", position %2 of the list, is in another shard)")
                                  .arg(path, QString::number(position)))
                                 .toStdString());
    });
}

} // namespace slipforge::tools
