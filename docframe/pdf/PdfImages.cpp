#include "PdfImages.h"

#include "PdfStreams.h"

#include <QCryptographicHash>

#include <algorithm>

namespace slipforge::docframe::pdf {

namespace {

// The pixels row after row without the scanlines' padding.
std::string packedRows(const QImage& image, int bytesPerPixel) {
    std::string rows;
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
        if (std::any_of(alpha.begin(), alpha.end(), [](char a) { return static_cast<unsigned char>(a) != 0xFF; }))
            pixels.alpha = std::move(alpha);
    }
    return pixels;
}

QPDFObjectHandle imageStream(QPDF& pdf, const QImage& image, const std::string& samples, const char* colourSpace,
                             bool smooth) {
    QPDFObjectHandle stream = flateStream(pdf, samples);
    QPDFObjectHandle dictionary = stream.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width()));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height()));
    dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    if (smooth) dictionary.replaceKey("/Interpolate", QPDFObjectHandle::newBool(true));
    return stream;
}

} // namespace

PdfImages::PdfImages(QPDF& pdf, bool smoothingAllowed) : pdf_(pdf), smoothingAllowed_(smoothingAllowed) {}

const PdfImages::Image& PdfImages::image(const QImage& image, bool smooth) {
    smooth = smooth && smoothingAllowed_;
    const Image*& known = byCacheKey_[{image.cacheKey(), smooth}];
    if (known) return *known;
    const Pixels pixels = pixelsOf(image);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const std::string shape =
        std::to_string(image.width()) + "x" + std::to_string(image.height()) + (smooth ? "s" : "n");
    digest.addData(QByteArrayView(shape.data(), qsizetype(shape.size())));
    digest.addData(QByteArrayView(pixels.colour.data(), qsizetype(pixels.colour.size())));
    digest.addData(QByteArrayView(pixels.alpha.data(), qsizetype(pixels.alpha.size())));
    Image& stored = byDigest_[digest.result()];
    if (stored.resourceName.empty()) {
        stored.resourceName = "Im" + std::to_string(byDigest_.size());
        stored.xobject = imageStream(pdf_, image, pixels.colour, "/DeviceRGB", smooth);
        if (!pixels.alpha.empty())
            stored.xobject.getDict().replaceKey("/SMask",
                                                imageStream(pdf_, image, pixels.alpha, "/DeviceGray", smooth));
    }
    known = &stored;
    return stored;
}

} // namespace slipforge::docframe::pdf
