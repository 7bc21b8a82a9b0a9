/*
 * Hashes a picture file once per path and answers later calls from memory.
 */
#include "PictureDigest.h"

#include "jobrun/Sha256.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace slipforge::tools {

QByteArray pictureSha256(const QString& path) {
    // Not locked, so two threads must not call this at once. "absent" and "unreadable" are kept
    // too: a file that appears later is not noticed.
    static QHash<QString, QByteArray> known;
    if (const auto found = known.constFind(path); found != known.constEnd()) return *found;
    QByteArray digest = QByteArrayLiteral("absent");
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        jobrun::Sha256 hash;
        digest = file.open(QIODevice::ReadOnly) && hash.addData(file) ? hash.result().toHex()
                                                                      : QByteArrayLiteral("unreadable");
    }
    known.insert(path, digest);
    return digest;
}

} // namespace slipforge::tools
