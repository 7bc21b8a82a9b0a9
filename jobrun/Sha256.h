#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct gcry_md_handle;
class QIODevice;

namespace slipforge::jobrun {

// SHA-256 digests through libgcrypt, which uses the processor's SHA
// instructions where it has them: a statement's two megabytes in about a
// millisecond, where QCryptographicHash took ten, twice in every render
// (the job file and the PDF written).
class Sha256 {
public:
    Sha256(); // throws std::runtime_error when libgcrypt cannot make a digest
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView bytes);
    // Reads `device` to its end; false when a read fails.
    bool addData(QIODevice& device);
    // The 32 bytes of the digest of everything added;
    QByteArray result(); // ends the digest: add nothing after it

    static QByteArray hash(QByteArrayView bytes);

private:
    gcry_md_handle* handle_ = nullptr;
};

} // namespace slipforge::jobrun
