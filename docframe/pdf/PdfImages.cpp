/*
 * Turns bitmaps into image XObjects, reusing the one already made for an equal bitmap. A request
 * is looked up by the QImage's cache key, then, once its pixels are unpacked, by a SHA-256 digest;
 * only a bitmap that misses both is handed to the file. Smoothing is part of both keys, as it
 * changes the image's dictionary.
 */
#include "PdfImages.h"

#include <QCryptographicHash>

#include <algorithm>

namespace slipforge::docframe::pdf {

namespace {

// The pixels row after row without the scanlines' padding.
std::string packedRows(const QImage& image, int bytesPerPixel) {
    std::string rows;
    // QImage pads each scanline to a multiple of four bytes: an RGB row 5 pixels wide has 15 bytes
    // of samples in a 16-byte scanline, and only the 15 may reach the PDF.
    const auto rowBytes = static_cast<std::size_t>(image.width()) * std::size_t(bytesPerPixel);
    rows.reserve(rowBytes * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    return rows;
}

struct Pixels {
    std::string colour; // RGB
    std::string alpha;  // empty when every pixel is opaque
};

Pixels pixelsOf(const QImage& image) {
    Pixels pixels{packedRows(image.convertToFormat(QImage::Format_RGB888), 3), {}};
    if (image.hasAlphaChannel()) {
        std::string alpha = packedRows(image.convertToFormat(QImage::Format_Alpha8), 1);
        // A format with an alpha channel may still hold only opaque pixels; those need no soft
        // mask.
        if (std::any_of(alpha.begin(), alpha.end(), [](char a) { return static_cast<unsigned char>(a) != 0xFF; }))
            pixels.alpha = std::move(alpha);
    }
    return pixels;
}

// The image's samples as an XObject, compressed on the file's compression
// thread; `mask` is its soft mask, when it has one.
ObjectRef imageStream(PdfFile& file, const QImage& image, std::string samples, const char* colourSpace, bool smooth,
                      ObjectRef mask = {}) {
    PdfDictionary dictionary;
    dictionary.set("Type", "/XObject")
        .set("Subtype", "/Image")
        .set("Width", pdfInteger(image.width()))
        .set("Height", pdfInteger(image.height()))
        .set("ColorSpace", colourSpace)
        .set("BitsPerComponent", "8");
    if (smooth) dictionary.set("Interpolate", "true");
    if (mask.isSet()) dictionary.set("SMask", pdfReference(mask));
    const ObjectRef stream = file.reserve();
    file.putStreamSoon(stream, std::move(dictionary), std::move(samples));
    return stream;
}

} // namespace

PdfImages::PdfImages(PdfFile& file, bool smoothingAllowed) : file_(file), smoothingAllowed_(smoothingAllowed) {}

const PdfImages::Image& PdfImages::image(const QImage& image, bool smooth) {
    // Settled before the lookups, so that with smoothing disallowed both kinds of request share
    // one entry.
    smooth = smooth && smoothingAllowed_;
    const Image*& known = byCacheKey_[{image.cacheKey(), smooth}];
    if (known) return *known;
    Pixels pixels = pixelsOf(image);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The size is hashed too, as a 2x3 and a 3x2 bitmap can have identical bytes.
    const std::string shape =
        std::to_string(image.width()) + "x" + std::to_string(image.height()) + (smooth ? "s" : "n");
    digest.addData(QByteArrayView(shape.data(), qsizetype(shape.size())));
    digest.addData(QByteArrayView(pixels.colour.data(), qsizetype(pixels.colour.size())));
    digest.addData(QByteArrayView(pixels.alpha.data(), qsizetype(pixels.alpha.size())));
    Image& stored = byDigest_[digest.result()];
    if (stored.resourceName.empty()) {
        // The new entry is already counted, so the first name is Im1.
        stored.resourceName = "Im" + std::to_string(byDigest_.size());
        // The mask comes first because the colour image's dictionary refers to it. The samples are
        // moved out here, so the digest must be complete by now.
        const ObjectRef mask = pixels.alpha.empty()
                                   ? ObjectRef{}
                                   : imageStream(file_, image, std::move(pixels.alpha), "/DeviceGray", smooth);
        stored.xobject = imageStream(file_, image, std::move(pixels.colour), "/DeviceRGB", smooth, mask);
    }
    // The pointer stays good as the map grows: std::map never moves its elements.
    known = &stored;
    return stored;
}

} // namespace slipforge::docframe::pdf
