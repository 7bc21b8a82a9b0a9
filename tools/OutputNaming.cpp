/*
 * Maps a job file's path to the path of its output. The constructor works out once what all jobs
 * of a call share: the folder prefix, the extension and the root. relativeOutput() then builds the
 * name below the folder, and output() puts the prefix before it. The outcome depends on the
 * options and the job's path, not on jobs named earlier, so jobs can be named in any order.
 */
#include "OutputNaming.h"

#include "CallFiles.h"
#include "jobrun/Sha256.h"

namespace slipforge::tools {

QString outputExtension(OutputFormat format) {
    switch (format) {
    case OutputFormat::Pdf: return QStringLiteral(".pdf");
    case OutputFormat::Json: return QStringLiteral(".json");
    case OutputFormat::Png: return {};
    }
    return {};
}

namespace {

// The file name without its folder and its last extension, as
// QFileInfo::completeBaseName() has it, without asking the file system.
QString completeBaseName(const QString& path, qsizetype nameStart) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before nameStart belongs to a folder: "in.d/k1" gives "k1". Without any dot, -1 fails
    // the test too. "a.b.job" gives "a.b".
    return dot >= nameStart ? path.mid(nameStart, dot - nameStart) : path.mid(nameStart);
}

} // namespace

OutputNaming::OutputNaming(const RenderOptions& options)
    : folder_(options.output.isEmpty() ? QStringLiteral(".") : options.output),
      extension_(outputExtension(options.format)), hashFolders_(options.hashFolders) {
    const QString folderPath = QDir(folder_).path();
    // "/" already ends with a slash and would otherwise become "//".
    prefix_ = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    if (!options.root.isEmpty()) {
        root_ = absoluteCleanPath(options.root);
        // The closing slash makes startsWith() match whole folder names: "/in/a/" does not hold
        // "/in/ab/k1.job".
        if (!root_.endsWith(QLatin1Char('/'))) root_ += QLatin1Char('/');
    }
}

QString OutputNaming::relativeOutput(const QString& jobFile) const {
    QString name;
    if (root_.isEmpty()) {
        name = completeBaseName(jobFile, jobFile.lastIndexOf(QLatin1Char('/')) + 1);
    } else {
        // Paths are compared as written, cleaned: the folders an operator
        // names are the folders the outputs mirror, links or not.
        const QString job = absoluteCleanPath(jobFile);
        if (!job.startsWith(root_))
            throw UsageError(QStringLiteral("the job \"%1\" is not in the folder \"%2\" given with --root; "
                                            "give a --root that holds every job of the call")
                                 .arg(jobFile, root_.chopped(1))
                                 .toStdString());
        name = completeBaseName(job, job.lastIndexOf(QLatin1Char('/')) + 1);
        // For "/in/a/k1.job" below "/in/" this is 6 - 4 = 2, the length of "a/"; it is 0 for a job
        // directly in the root.
        const qsizetype folderLength = job.lastIndexOf(QLatin1Char('/')) + 1 - root_.size();
        if (folderLength > 0) name.prepend(QStringView(job).mid(root_.size(), folderLength));
    }
    name += extension_;
    // ".slipforge-done" folders and ".slipforge-run.json" are the run's own.
    if (name.contains(QLatin1String(".slipforge-")) &&
        (name.startsWith(QLatin1String(".slipforge-")) || name.contains(QLatin1String("/.slipforge-"))))
        throw UsageError(QStringLiteral("the output \"%1\" of the job \"%2\" would be named like the files "
                                        "slipforge-render keeps beside its outputs (.slipforge-...); rename the "
                                        "job file or its folder")
                             .arg(name, jobFile)
                             .toStdString());
    if (!hashFolders_) return name;
    // The digest covers the mirrored folders and the extension, so equal names always land in the
    // same folder.
    const QByteArray digest = jobrun::Sha256::hash(name.toUtf8());
    return QString::fromLatin1(digest.left(1).toHex()) + QLatin1Char('/') + name;
}

QString OutputNaming::output(const QString& jobFile) const { return prefix_ + relativeOutput(jobFile); }

} // namespace slipforge::tools
