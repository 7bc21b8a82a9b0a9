#pragma once

#include "DispatchTable.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <memory>

namespace slipforge::jobrun {

// Loads a document's banner and seal from the picture folder. A picture whose
// file is missing prints empty. Throws docframe::EngineError ("Bitmap image
// is not valid ...") for a file that is no valid bitmap, and ("Cannot open the
// picture file ...") for one that cannot be read.
documents::DocumentPictures loadPictures(const PictureFiles& files, const QDir& pictureFolder);

// One picture file by the same rule: nothing when no regular file has that
// name (a folder or a pipe of that name counts as missing), else the decoded
// bitmap; throws as above. The set-up check judges the files with it, so that
// it accepts exactly what a job accepts.
std::shared_ptr<const QImage> loadPicture(const QString& path);

} // namespace slipforge::jobrun
