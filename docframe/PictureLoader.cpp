#include "Elements.h"

#include "EngineError.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::docframe {

namespace {

// Banners and seals are a few hundred pixels across; these bounds only keep a
// damaged or hostile file from making the program allocate without limit.
constexpr qint64 MaxSide = 16384;
constexpr qint64 MaxPixels = qint64(32) * 1024 * 1024; // 128 MB decoded at 32 bits a pixel
constexpr int DecodeLimitMb = 160;

constexpr int FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;         // OS/2 1.x: 16-bit dimensions
constexpr quint32 LargestInfoHeaderSize = 124; // Windows V5
constexpr quint32 Uncompressed = 0;
constexpr quint32 BitFields = 3;

struct BitmapHeader {
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = Uncompressed;
    quint32 pixelDataOffset = 0;
};

template <class T>
T little(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

std::optional<BitmapHeader> readHeader(QFile& file) {
    const QByteArray bytes = file.peek(FileHeaderSize + LargestInfoHeaderSize);
    if (bytes.size() < FileHeaderSize + int(CoreHeaderSize) || !bytes.startsWith("BM")) return std::nullopt;
    BitmapHeader header;
    header.pixelDataOffset = little<quint32>(bytes, 10);
    const auto infoSize = little<quint32>(bytes, FileHeaderSize);
    const int info = FileHeaderSize + 4;
    if (infoSize == CoreHeaderSize) {
        header.width = little<quint16>(bytes, info);
        header.height = little<quint16>(bytes, info + 2);
        header.bitsPerPixel = little<quint16>(bytes, info + 6);
    } else {
        if (infoSize < 16 || infoSize > LargestInfoHeaderSize || bytes.size() < FileHeaderSize + int(infoSize))
            return std::nullopt;
        header.width = little<qint32>(bytes, info);
        header.height = std::abs(qint64(little<qint32>(bytes, info + 4))); // negative: rows stored top-down
        header.bitsPerPixel = little<quint16>(bytes, info + 10);
        if (infoSize >= 20) header.compression = little<quint32>(bytes, info + 12);
    }
    return header;
}

bool withinBounds(const BitmapHeader& header, qint64 fileSize) {
    if (header.width <= 0 || header.height <= 0 || header.width > MaxSide || header.height > MaxSide) return false;
    if (header.width * header.height > MaxPixels) return false;
    if (header.compression == Uncompressed || header.compression == BitFields) {
        // Uncompressed rows are padded to four bytes; a file shorter than the
        // rows it claims is cut off.
        const qint64 rowBytes = (header.width * header.bitsPerPixel + 31) / 32 * 4;
        if (header.pixelDataOffset + rowBytes * header.height > fileSize) return false;
    }
    return true;
}

[[noreturn]] void notValid(const QString& path) {
    throw EngineError(QStringLiteral("Bitmap image is not valid (picture file \"%1\")")
                          .arg(QDir::toNativeSeparators(path))
                          .toStdString());
}

} // namespace

std::shared_ptr<const QImage> loadBitmap(const QString& path) {
    // Opened without blocking and checked by its descriptor: a FIFO put in
    // a bitmap's place would otherwise make the job wait for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    const bool regular = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const QString reason =
        fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("it is not a regular file");
    QFile file;
    if (!regular || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        throw EngineError(QStringLiteral("Cannot open the picture file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(path), regular ? file.errorString() : reason)
                              .toStdString());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const std::optional<BitmapHeader> header = readHeader(file);
    if (!header || !withinBounds(*header, file.size())) notValid(path);

    QImageReader::setAllocationLimit(DecodeLimitMb);
    QImageReader reader(&file, "bmp");
    reader.setDecideFormatFromContent(false);
    // Read as a bitmap only: asking every image plugin whether it reads the
    // file loaded the JPEG plugin and its library into every run.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image) || image.width() != header->width || image.height() != header->height) notValid(path);
    return std::make_shared<const QImage>(std::move(image));
}

} // namespace slipforge::docframe
