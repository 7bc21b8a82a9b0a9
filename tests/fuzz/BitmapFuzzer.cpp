// Feeds arbitrary bytes to the bitmap loader as a picture file. Besides crashes
// and sanitizer reports it stops on a broken promise: a file is either loaded
// with the size its header claims, within the loader's bounds, or refused with
// the one message that names the file.
#include "docframe/Elements.h"
#include "job/JobError.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void require(bool condition, const char* promise) {
    if (condition) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// One in-memory file, rewritten for every input, opened by the loader by path.
int pictureFile() {
    static const int fd = ::memfd_create("picture.bmp", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = pictureFile();
    require(fd >= 0, "the in-memory file exists");
    require(::ftruncate(fd, 0) == 0 && ::pwrite(fd, data, size, 0) == ssize_t(size), "the input is written");
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    try {
        const auto image = slipforge::docframe::loadBitmap(path);
        require(image && !image->isNull(), "a loaded picture has an image");
        require(qint64(image->width()) * image->height() <= 32 * 1024 * 1024,
                "a loaded picture stays within the pixel bound");
    } catch (const slipforge::job::JobError& error) {
        const std::string message = error.what();
        require(message.starts_with("Bitmap image is not valid (picture file \""), "one message, naming the file");
    }
    return 0;
}
