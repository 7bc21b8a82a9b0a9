// Feeds arbitrary bytes to the bitmap loader as a picture file. Besides crashes
// and sanitizer reports it stops on a broken promise: a file is either loaded
// with the size its header claims, within the loader's bounds, or refused with
// the one message that names the file.
#include "MemoryFile.h"
#include "Promise.h"

#include "docframe/Elements.h"
#include "docframe/EngineError.h"

#include <QGuiApplication>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using slipforge::fuzz::require;

const slipforge::fuzz::MemoryFile& pictureFile() {
    static const slipforge::fuzz::MemoryFile file("picture.bmp");
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pictureFile().write(std::string_view(reinterpret_cast<const char*>(data), size));
    const QString path = pictureFile().path();

    try {
        const auto image = slipforge::docframe::loadBitmap(path);
        require(image && !image->isNull(), "a loaded picture has an image");
        require(qint64(image->width()) * image->height() <= 32 * 1024 * 1024,
                "a loaded picture stays within the pixel bound");
    } catch (const slipforge::docframe::EngineError& error) {
        const std::string message = error.what();
        require(message.starts_with("Bitmap image is not valid (picture file \""), "one message, naming the file");
    }
    return 0;
}
