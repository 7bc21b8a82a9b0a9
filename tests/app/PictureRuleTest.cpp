// The picture rule as the job run applies it: every picture element starts
// empty, takes its file when the file is there, a seal file is decoded once
// for both seal elements, and a damaged file stops the job.

#include "docframe/Elements.h"
#include "docframe/EngineError.h"
#include "jobrun/PictureRule.h"
#include "tests/app/AppFixtures.h"

#include <gtest/gtest.h>

namespace slipforge::app {
namespace {

using testing::writeBitmap;
using testing::writeBrokenBitmap;

// The cast gives null for an element of another type as well as for a null pointer, and the
// exception then names the element. The reference points into the document, which must outlive it.
docframe::Picture& picture(const documents::SlipDocument& document, const char* name) {
    auto* element = dynamic_cast<docframe::Picture*>(document.element(QLatin1String(name)));
    if (!element) throw std::logic_error(name);
    return *element;
}

// Each test gets a fresh, empty picture folder that is deleted with the fixture, so a picture file
// exists only if the test wrote it.
class PictureRule : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QDir dir() const { return QDir(folder.path()); }
    QString file(const char* name) const { return dir().filePath(QLatin1String(name)); }
};

TEST_F(PictureRule, LoadsTheBannerAndSharesOneSealImageBetweenBothSealElements) {
    // Banner and seal differ in size and colour, so an element that took the wrong file would be
    // noticed.
    writeBitmap(file("GMYEZMPH.bmp"), 756, 64, Qt::blue);
    writeBitmap(file("GMYEZM.bmp"), 130, 130, Qt::red);
    const DocumentEntry& certificate = *findDocument("2");
    const auto document = certificate.create();

    loadPictures(*document, certificate, dir());

    const auto& banner = picture(*document, "QRImage3").image();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->size(), QSize(756, 64));
    EXPECT_EQ(QColor(banner->pixel(0, 0)), QColor(Qt::blue));
    const auto& seal1 = picture(*document, "QRImage1").image();
    ASSERT_TRUE(seal1);
    EXPECT_EQ(seal1->size(), QSize(130, 130));
    // Only one seal file was written, and both seal elements must end up with the same image.
    EXPECT_EQ(picture(*document, "QRImage2").image(), seal1);
}

TEST_F(PictureRule, ClearsElementsWhoseFileIsMissing) {
    writeBitmap(file("JJJYPH.bmp"), 756, 64);
    writeBitmap(file("JJJYDZD.bmp"), 130, 130);
    const DocumentEntry& statement = *findDocument("1");
    const auto document = statement.create();
    loadPictures(*document, statement, dir());
    // The elements must be filled first; otherwise the checks for empty ones at the end would
    // prove nothing.
    ASSERT_TRUE(picture(*document, "QRImage1").image());

    QFile::remove(file("JJJYPH.bmp"));
    QFile::remove(file("JJJYDZD.bmp"));
    // Loads into the same document again: the images from the first call must be cleared, not
    // kept, once their files are gone.
    loadPictures(*document, statement, dir());

    EXPECT_FALSE(picture(*document, "QRImage3").image());
    EXPECT_FALSE(picture(*document, "QRImage1").image());
}

TEST_F(PictureRule, TakesOnlyFilesNotFoldersOfThatName) {
    // The name exists but belongs to a folder, so a check for existence alone would try to decode
    // it. It has to count as a missing file, without an exception.
    ASSERT_TRUE(dir().mkdir(QStringLiteral("GRZHQRSPH.bmp")));
    const DocumentEntry& confirmation = *findDocument("0");
    const auto document = confirmation.create();
    EXPECT_NO_THROW(loadPictures(*document, confirmation, dir()));
    EXPECT_FALSE(picture(*document, "QRImage3").image());
}

TEST_F(PictureRule, FailsOnAFileThatIsNoValidBitmap) {
    for (const char* name : {"ZHYEZMPH.bmp", "ZHYEZM.bmp"}) {
        SCOPED_TRACE(name);
        // A folder for each turn, so the broken file is the only one there and the error must name
        // it.
        QTemporaryDir own;
        writeBrokenBitmap(QDir(own.path()).filePath(QLatin1String(name)));
        const DocumentEntry& certificate = *findDocument("3");
        const auto document = certificate.create();
        // Caught by hand and not with EXPECT_THROW, because the message is compared too, including
        // the file's full path.
        try {
            loadPictures(*document, certificate, QDir(own.path()));
            ADD_FAILURE() << "a broken bitmap was accepted";
        } catch (const docframe::EngineError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Bitmap image is not valid (picture file \"%1\")")
                          .arg(QDir(own.path()).filePath(QLatin1String(name))));
        }
    }
}

} // namespace
} // namespace slipforge::app
