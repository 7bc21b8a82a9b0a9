#include "PictureRule.h"

#include "docframe/Elements.h"

#include <QFileInfo>

namespace slipforge::app {

namespace {

std::shared_ptr<const QImage> loadPicture(const char* file, const QDir& pictureFolder) {
    if (!file) return nullptr;
    const QString path = pictureFolder.filePath(QLatin1String(file));
    if (!QFileInfo(path).isFile()) return nullptr;
    return docframe::loadBitmap(path);
}

} // namespace

documents::DocumentPictures loadPictures(const PictureFiles& files, const QDir& pictureFolder) {
    return {loadPicture(files.banner, pictureFolder), loadPicture(files.seal, pictureFolder)};
}

} // namespace slipforge::app
