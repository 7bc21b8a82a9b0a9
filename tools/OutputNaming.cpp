#include "OutputNaming.h"

#include "CallFiles.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace slipforge::tools {

QString outputExtension(OutputFormat format) {
    switch (format) {
    case OutputFormat::Pdf: return QStringLiteral(".pdf");
    case OutputFormat::Json: return QStringLiteral(".json");
    case OutputFormat::Png: return {};
    }
    return {};
}

OutputNaming::OutputNaming(const RenderOptions& options)
    : folder_(options.output.isEmpty() ? QStringLiteral(".") : options.output),
      extension_(outputExtension(options.format)), hashFolders_(options.hashFolders) {
    if (!options.root.isEmpty()) {
        root_ = absoluteCleanPath(options.root);
        if (!root_.endsWith(QLatin1Char('/'))) root_ += QLatin1Char('/');
    }
}

QString OutputNaming::relativeOutput(const QString& jobFile) const {
    QString name;
    if (root_.isEmpty()) {
        name = QFileInfo(jobFile).completeBaseName();
    } else {
        // Paths are compared as written, cleaned: the folders an operator
        // names are the folders the outputs mirror, links or not.
        const QString job = absoluteCleanPath(jobFile);
        if (!job.startsWith(root_))
            throw UsageError(QStringLiteral("the job \"%1\" is not in the folder \"%2\" given with --root; "
                                            "give a --root that holds every job of the call")
                                 .arg(jobFile, root_.chopped(1))
                                 .toStdString());
        const QFileInfo relative(job.mid(root_.size()));
        name = relative.path() == QLatin1String(".") ? relative.completeBaseName()
                                                     : relative.path() + QLatin1Char('/') + relative.completeBaseName();
    }
    name += extension_;
    if (!hashFolders_) return name;
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(1).toHex()) + QLatin1Char('/') + name;
}

QString OutputNaming::output(const QString& jobFile) const {
    return QDir(folder_).filePath(relativeOutput(jobFile));
}

} // namespace slipforge::tools
