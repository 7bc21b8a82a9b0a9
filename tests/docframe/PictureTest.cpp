// Loading pictures from bitmap files: valid bitmaps by content, everything
// else refused with one message, and no file able to make the loader allocate
// without bound.

#include "docframe/Elements.h"
#include "docframe/EngineError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace slipforge::docframe {
namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage twoColourImage(QImage::Format format) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, 0, Qt::red);
    return image.convertToFormat(format);
}

QByteArray bitmap24() { return encoded(twoColourImage(QImage::Format_RGB32), "BMP"); }

template <class T>
QByteArray patched(QByteArray bytes, int offset, T value) {
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// A file header and a Windows info header claiming the given image, then a
// palette for 8 bits a pixel, then `pixelData`.
QByteArray claimedBitmap(qint32 width, qint32 height, quint16 bitsPerPixel, quint32 compression,
                         const QByteArray& pixelData) {
    const QByteArray palette(bitsPerPixel == 8 ? 256 * 4 : 0, '\0');
    QByteArray bytes(14 + 40, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(bytes.size() + palette.size() + pixelData.size(), bytes.data() + 2);
    qToLittleEndian<quint32>(bytes.size() + palette.size(), bytes.data() + 10);
    qToLittleEndian<quint32>(40, bytes.data() + 14);
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(bitsPerPixel, bytes.data() + 28);
    qToLittleEndian<quint32>(compression, bytes.data() + 30);
    return bytes + palette + pixelData;
}

constexpr quint32 Rle8 = 1;
// Run-length data that ends the bitmap at once: small files, however large the
// image they claim.
const QByteArray EndOfBitmap("\x00\x01", 2);

struct PictureFile {
    const char* name;
    std::function<QByteArray()> content;

    friend void PrintTo(const PictureFile& file, std::ostream* out) { *out << file.name; }
};

class PictureFiles : public ::testing::Test {
protected:
    QString path(const QString& fileName) const { return dir_.filePath(fileName); }

    QString write(const QString& fileName, const QByteArray& content) {
        QString path = dir_.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

private:
    QTemporaryDir dir_;
};

class ValidBitmaps : public PictureFiles, public ::testing::WithParamInterface<PictureFile> {};

TEST_P(ValidBitmaps, LoadWithTheirSizeAndPixels) {
    const auto image = loadBitmap(write("picture.bmp", GetParam().content()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(30, 20));
    const bool topDown = QString(GetParam().name).contains("top-down");
    // The red row is the top one; read top-down, the rows come the other way up.
    EXPECT_EQ(image->pixelColor(5, topDown ? 19 : 0), QColor(Qt::red));
    EXPECT_EQ(image->pixelColor(5, topDown ? 0 : 19), QColor(Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValidBitmaps,
    ::testing::Values(PictureFile{"24 bits", bitmap24},
                      PictureFile{"8-bit palette",
                                  [] { return encoded(twoColourImage(QImage::Format_Indexed8), "BMP"); }},
                      PictureFile{"rows stored top-down", [] { return patched<qint32>(bitmap24(), 22, -20); }}),
    [](const auto& info) {
        return QString(info.param.name).replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

class InvalidBitmaps : public PictureFiles, public ::testing::WithParamInterface<PictureFile> {};

TEST_P(InvalidBitmaps, AreRefusedWithOneMessage) {
    const QString path = write("picture.bmp", GetParam().content());
    try {
        loadBitmap(path);
        FAIL() << "loaded";
    } catch (const EngineError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Bitmap image is not valid (picture file \"%1\")").arg(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InvalidBitmaps,
    ::testing::Values(
        PictureFile{"empty file", [] { return QByteArray(); }},
        PictureFile{"text", [] { return QByteArray("banner picture\r\n"); }},
        PictureFile{"PNG named bmp", [] { return encoded(twoColourImage(QImage::Format_RGB32), "PNG"); }},
        PictureFile{"cut off in its pixels", [] { return bitmap24().left(600); }},
        PictureFile{"cut off in its header", [] { return bitmap24().left(20); }},
        PictureFile{"zero width", [] { return patched<qint32>(bitmap24(), 18, 0); }},
        PictureFile{"unknown header size", [] { return patched<quint32>(bitmap24(), 14, 200); }},
        PictureFile{"huge uncompressed claim", [] { return claimedBitmap(100000, 100000, 24, 0, QByteArray(64, 0)); }},
        PictureFile{"huge side, compressed", [] { return claimedBitmap(16, 4000000, 8, Rle8, EndOfBitmap); }},
        PictureFile{"too many pixels, compressed", [] { return claimedBitmap(6000, 6000, 8, Rle8, EndOfBitmap); }},
        PictureFile{"negative width", [] { return claimedBitmap(-30, 20, 24, 0, QByteArray(qsizetype{20} * 92, 0)); }}),
    [](const auto& info) {
        return QString(info.param.name).replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

// The hand-made headers above are sound: at a modest size the same file loads.
TEST_F(PictureFiles, RunLengthBitmapOfModestSizeLoads) {
    const auto image = loadBitmap(write("banner.bmp", claimedBitmap(756, 64, 8, Rle8, EndOfBitmap)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(756, 64));
}

TEST_F(PictureFiles, ContentDecidesNotTheFileName) {
    const auto image = loadBitmap(write("seal.png", bitmap24()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(30, 20));
}

TEST_F(PictureFiles, MissingFileNamesTheFile) {
    try {
        loadBitmap("/nonexistent-slipforge-folder/pic/GMYEZM.bmp");
        FAIL() << "loaded";
    } catch (const EngineError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith("Cannot open the picture file \"/nonexistent-slipforge-folder/pic/GMYEZM.bmp\""))
            << error.what();
    }
}

// A picture's name may be taken by a FIFO between the job's look at the
// folder and the load: the load refuses it at once instead of waiting for a
// writer that never comes.
TEST_F(PictureFiles, AFifoInABitmapsPlaceIsRefusedWithoutWaiting) {
    const QString fifo = path("GMYEZM.bmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        loadBitmap(fifo);
        FAIL() << "loaded";
    } catch (const EngineError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("is not a regular file")) << error.what();
    }
}

} // namespace
} // namespace slipforge::docframe
