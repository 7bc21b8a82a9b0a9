#pragma once

#include "DispatchTable.h"

#include <QDir>

namespace slipforge::app {

// Loads a document's banner and seal pictures from the picture folder: each
// slot's elements are cleared, then filled from its file when the file
// exists, so an element whose file is missing prints empty. A file shared by
// two elements is tested and decoded once. Throws job::JobError("Bitmap image
// is not valid") for a file that is no valid bitmap.
void loadPictures(const docframe::Report& document, const DocumentEntry& entry, const QDir& pictureFolder);

} // namespace slipforge::app
