/*
 * Turns a document's banner and seal file names into decoded images, one file at a time.
 */
#include "PictureRule.h"

#include "docframe/Elements.h"

#include <QFileInfo>

namespace slipforge::jobrun {

std::shared_ptr<const QImage> loadPicture(const QString& path) {
    if (!QFileInfo(path).isFile()) return nullptr;
    return docframe::loadBitmap(path);
}

documents::DocumentPictures loadPictures(const PictureFiles& files, const QDir& pictureFolder) {
    const auto picture = [&](const char* file) {
        // A null name, as for a document without a seal, gives a null picture.
        return file ? loadPicture(pictureFolder.filePath(QLatin1String(file))) : nullptr;
    };
    return {picture(files.banner), picture(files.seal)};
}

} // namespace slipforge::jobrun
