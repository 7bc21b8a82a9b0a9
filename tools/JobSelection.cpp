#include "JobSelection.h"

#include "OutputNaming.h"
#include "OutputPlan.h"
#include "ShardLists.h"

#include <algorithm>
#include <map>

namespace slipforge::tools {

namespace {

// The command line's jobs, as a list is read.
ListDigest forEachCommandLineJob(const QStringList& jobFiles,
                                 const std::function<void(qint64, const QString&)>& visit) {
    for (qint64 position = 0; position < jobFiles.size(); ++position) visit(position, jobFiles[position]);
    return {{}, jobFiles.size()};
}

ListDigest forEachJob(SelectedJobs& selected, const std::function<void(qint64, const QString&)>& visit) {
    return selected.listFile ? selected.listFile->read(visit) : forEachCommandLineJob(selected.commandLine, visit);
}

bool writesIntoFolder(const RenderOptions& options) {
    return !options.list.isEmpty() || !options.shardList.isEmpty() || options.shard.count > 1 ||
           !options.root.isEmpty() || options.hashFolders;
}

} // namespace

SelectedJobs selectJobs(const RenderOptions& options, CallFiles& inputs) {
    SelectedJobs selected;
    selected.commandLine = options.jobFiles;
    if (!options.list.isEmpty()) {
        selected.listFile = std::make_unique<JobListFile>(options.list);
        if (options.list != QLatin1String("-"))
            inputs.add(options.list, QStringLiteral("the job list \"%1\"").arg(selected.listFile->name()));
    }
    // The report is written in place: it must not be a job of any shard.
    const QString report = options.report.isEmpty() ? QString() : folderResolvedPath(options.report);
    selected.list = forEachJob(selected, [&](qint64 position, const QString& path) {
        if (options.shard.holds(position)) {
            selected.jobs.push_back({position, path});
            inputs.addJob(path);
        } else if (!report.isEmpty() && folderResolvedPath(path) == report) {
            throw UsageError(QStringLiteral("the report \"%1\" is the job file \"%2\" (position %3 of the list); "
                                            "give another file with --report")
                                 .arg(options.report, path, QString::number(position))
                                 .toStdString());
        }
    });
    return selected;
}

SelectedJobs selectShardList(RenderOptions& options, CallFiles& inputs) {
    ShardList shardList = readShardList(options.shardList);
    inputs.add(options.shardList, QStringLiteral("the shard list \"%1\"").arg(options.shardList));
    options.shard = shardList.shard;
    SelectedJobs selected;
    selected.jobs = std::move(shardList.jobs);
    selected.list = shardList.list;
    for (const ListedJob& job : selected.jobs) inputs.addJob(job.path);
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

namespace {

// A path's digest and the position of the job it belongs to.
struct Digest {
    std::size_t digest;
    qint64 position;
    auto operator<=>(const Digest&) const = default;
};

// Two positions whose paths may clash, by digest; confirmed by path.
struct Suspect {
    qint64 first;     // the job whose output it is
    qint64 second;    // the job whose output, or whose own file, it also is
    bool secondIsJob; // the second job's file, not its output
};

// How many suspects are confirmed by path at most; digests of 64 bits make
// more than one a sign of a list that clashes anyway.
constexpr std::size_t MaxSuspects = 64;

} // namespace

void refuseClashesInList(SelectedJobs& selected, const RenderOptions& options) {
    // One shard's own jobs are checked by planOutputs(); PNG page sets are not
    // known before they are written.
    if (options.shard.count == 1 || options.format == OutputFormat::Png) return;
    const OutputNaming naming(options);
    std::vector<Digest> outputs;
    std::vector<Digest> jobs;
    outputs.reserve(std::size_t(selected.list.jobs));
    jobs.reserve(std::size_t(selected.list.jobs));
    forEachJob(selected, [&](qint64 position, const QString& path) {
        outputs.push_back({qHash(folderResolvedPath(naming.output(path)), 0), position});
        jobs.push_back({qHash(folderResolvedPath(path), 0), position});
    });
    std::sort(outputs.begin(), outputs.end());
    std::sort(jobs.begin(), jobs.end());
    std::vector<Suspect> suspects;
    for (std::size_t i = 0; i < outputs.size() && suspects.size() < MaxSuspects; ++i) {
        if (i > 0 && outputs[i].digest == outputs[i - 1].digest)
            suspects.push_back({outputs[i - 1].position, outputs[i].position, false});
        const auto job = std::lower_bound(jobs.begin(), jobs.end(), Digest{outputs[i].digest, 0});
        if (job != jobs.end() && job->digest == outputs[i].digest)
            suspects.push_back({outputs[i].position, job->position, true});
    }
    if (suspects.empty()) return;

    // Read once more for the suspects' paths, and confirm.
    std::map<qint64, QString> paths;
    for (const Suspect& suspect : suspects) paths[suspect.first], paths[suspect.second];
    forEachJob(selected, [&](qint64 position, const QString& path) {
        if (const auto found = paths.find(position); found != paths.end()) found->second = path;
    });
    for (const Suspect& suspect : suspects) {
        const QString& first = paths[suspect.first];
        const QString& second = paths[suspect.second];
        const QString output = naming.output(first);
        const QString other = suspect.secondIsJob ? second : naming.output(second);
        if (folderResolvedPath(output) != folderResolvedPath(other)) continue;
        const QString where = QStringLiteral(" (positions %1 and %2 of the list)")
                                  .arg(QString::number(suspect.first), QString::number(suspect.second));
        if (!suspect.secondIsJob) throw UsageError((sharedOutputMessage(first, second, output) + where).toStdString());
        throw UsageError(QStringLiteral("the output \"%1\" of the job \"%2\" would replace the job file \"%3\"%4; "
                                        "give another output folder with -o")
                             .arg(output, first, second, where)
                             .toStdString());
    }
}

} // namespace slipforge::tools
