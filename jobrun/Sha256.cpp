/*
 * Computes SHA-256 digests through a libgcrypt handle that each object opens and closes for
 * itself. The constructor makes the library ready before it opens the handle, addData feeds it,
 * and result ends the digest. The static hash takes these steps in order for a single block.
 */
#include "Sha256.h"

#include <QIODevice>

#include <gcrypt.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace slipforge::jobrun {

namespace {

constexpr int DigestBytes = 32;
constexpr qint64 ReadBytes = 1 << 16;

// libgcrypt is made ready once in the process, as its manual asks, unless
// another library in the process has done so (libsystemd, for one, may).
// Digests need no secure memory.
void initialize() {
    static std::once_flag once;
    // If the function throws, the flag stays unset and the next digest tries again.
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return;
        if (!gcry_check_version(GCRYPT_VERSION))
            throw std::runtime_error("the libgcrypt library is older than the one Slipforge was built with (" +
                                     std::string(GCRYPT_VERSION) + "); reinstall the package libgcrypt20");
        // Has to come before the call that declares initialization finished.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

} // namespace

Sha256::Sha256() {
    initialize();
    if (const gcry_error_t error = gcry_md_open(&handle_, GCRY_MD_SHA256, 0))
        throw std::runtime_error(std::string("cannot compute a SHA-256 digest: ") + gcry_strerror(error));
}

Sha256::~Sha256() { gcry_md_close(handle_); }

void Sha256::addData(QByteArrayView bytes) { gcry_md_write(handle_, bytes.data(), std::size_t(bytes.size())); }

bool Sha256::addData(QIODevice& device) {
    QByteArray buffer(ReadBytes, Qt::Uninitialized);
    for (;;) {
        // A file of 150000 bytes arrives as 65536, 65536 and 18928 bytes, then a read of 0 ends
        // the loop.
        const qint64 got = device.read(buffer.data(), buffer.size());
        if (got < 0) return false;
        // Nothing read while the device is not at its end counts as failure; bytes added before
        // that stay in the digest.
        if (got == 0) return device.atEnd();
        addData(QByteArrayView(buffer.constData(), got));
    }
}

QByteArray Sha256::result() {
    const unsigned char* digest = gcry_md_read(handle_, GCRY_MD_SHA256);
    // The digest lies in memory the handle owns, so it is copied out before the handle can be
    // closed.
    return QByteArray(reinterpret_cast<const char*>(digest), DigestBytes);
}

QByteArray Sha256::hash(QByteArrayView bytes) {
    Sha256 digest;
    digest.addData(bytes);
    return digest.result();
}

} // namespace slipforge::jobrun
