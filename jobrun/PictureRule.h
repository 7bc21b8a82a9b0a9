#pragma once

#include "DispatchTable.h"

#include <QDir>

namespace slipforge::app {

// Loads a document's banner and seal from the picture folder. A picture whose
// file is missing prints empty. Throws job::JobError("Bitmap image is not
// valid") for a file that is no valid bitmap.
documents::DocumentPictures loadPictures(const PictureFiles& files, const QDir& pictureFolder);

} // namespace slipforge::app
