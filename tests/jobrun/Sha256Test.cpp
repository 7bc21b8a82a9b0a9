// The digests of jobs, outputs and pictures: the same bytes as Qt's own
// SHA-256 (an independent implementation) for every size around libgcrypt's
// block boundaries, added at once or in pieces, and read from a device to its
// end, with a device that fails a read reported as such.

#include "jobrun/Sha256.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace slipforge::jobrun {
namespace {

QByteArray qtDigest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes) byte = char(generator.bounded(256));
    return bytes;
}

TEST(Sha256, DigestsAsQtDoesWhateverTheSizeAndPieces) {
    // Empty, one byte, around a 64-byte block, and past the 64 KiB a device is read by.
    for (const qsizetype size : {0, 1, 55, 56, 63, 64, 65, 1000, 65536, 65537, 2'000'000}) {
        const QByteArray bytes = randomBytes(size);
        EXPECT_EQ(Sha256::hash(bytes), qtDigest(bytes)) << size << " bytes at once";

        Sha256 inPieces;
        for (qsizetype at = 0; at < size; at += 1000)
            inPieces.addData(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, size - at)));
        EXPECT_EQ(inPieces.result(), qtDigest(bytes)) << size << " bytes in pieces";

        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        Sha256 read;
        EXPECT_TRUE(read.addData(device)) << size << " bytes read from a device";
        EXPECT_EQ(read.result(), qtDigest(bytes)) << size << " bytes read from a device";
    }
    EXPECT_EQ(Sha256::hash("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A device whose reads fail after some bytes, as a disk error would.
class FailingDevice : public QIODevice {
protected:
    qint64 readData(char* data, qint64 size) override {
        if (given_ > 0) return -1;
        given_ = std::min<qint64>(size, 10);
        std::fill(data, data + given_, 'x');
        return given_;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 given_ = 0;
};

TEST(Sha256, AFailedReadIsReported) {
    FailingDevice device;
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    Sha256 digest;
    EXPECT_FALSE(digest.addData(device));
}

} // namespace
} // namespace slipforge::jobrun
