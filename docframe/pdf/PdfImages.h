#pragma once

#include <QByteArray>
#include <QImage>

#include "PdfFile.h"

#include <map>
#include <string>
#include <utility>

namespace slipforge::docframe::pdf {

// The bitmaps of one document as image XObjects: pixels kept exactly (8-bit
// RGB, Flate, an alpha channel as a soft mask), and a bitmap shown on many
// pages stored once.
class PdfImages {
public:
    // `smoothingAllowed` false: no image asks for smooth resampling, which
    // PDF/A forbids (it leaves the look to the reader).
    PdfImages(PdfFile& file, bool smoothingAllowed);

    struct Image {
        std::string resourceName; // "Im1", ... in order of first use
        ObjectRef xobject;
    };
    // `smooth`: a reader resamples the bitmap smoothly (/Interpolate), for
    // one stretched over its box; one at natural size keeps its pixels sharp.
    const Image& image(const QImage& image, bool smooth);

private:
    PdfFile& file_;
    bool smoothingAllowed_;
    std::map<std::pair<qint64, bool>, const Image*> byCacheKey_; // the same QImage data, quickly
    std::map<QByteArray, Image> byDigest_;                       // the same pixels
};

} // namespace slipforge::docframe::pdf
