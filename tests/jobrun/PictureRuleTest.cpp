// The picture rule as the job run applies it: a document's banner and seal
// come from their files when the files are there, a seal is decoded once for
// every seal element, and a damaged file stops the job.

#include "jobrun/PictureRule.h"
#include "docframe/EngineError.h"
#include "docframe/Generator.h"
#include "jobrun/JobRun.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/DocumentHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <sys/stat.h>

namespace slipforge::jobrun {
namespace {

using testing::writeBitmap;
using testing::writeBrokenBitmap;

class PictureRule : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QDir dir() const { return QDir(folder.path()); }
    QString file(const char* name) const { return dir().filePath(QLatin1String(name)); }
};

TEST_F(PictureRule, LoadsTheBannerAndTheSealByRole) {
    writeBitmap(file("GMYEZMPH.bmp"), 756, 64, Qt::blue);
    writeBitmap(file("GMYEZM.bmp"), 130, 130, Qt::red);

    const documents::DocumentPictures pictures = loadPictures(findDocument("2")->pictures, dir());

    ASSERT_TRUE(pictures.banner);
    EXPECT_EQ(pictures.banner->size(), QSize(756, 64));
    EXPECT_EQ(QColor(pictures.banner->pixel(0, 0)), QColor(Qt::blue));
    ASSERT_TRUE(pictures.seal);
    EXPECT_EQ(pictures.seal->size(), QSize(130, 130));
}

// Both seals of a certificate show the one image, decoded once.
TEST_F(PictureRule, EveryPictureOfARoleShowsTheOneImage) {
    writeBitmap(file("GMYEZMPH.bmp"), 756, 64);
    writeBitmap(file("GMYEZM.bmp"), 130, 130);
    QTemporaryDir jobFolder;
    const QString jobFile = QDir(jobFolder.path()).filePath(QStringLiteral("job.txt"));
    testing::writeJob(jobFile, testing::certificateJob(1));
    JobRun run = JobRun::open(QFile::encodeName(jobFile).toStdString());
    run.prepareDocument(JobSettings{',', '"', dir(), {}});
    docframe::PageCollector collector;
    docframe::generate(run.document(), collector);

    std::map<QString, std::set<const QImage*>> imagesByName;
    for (const docframe::Page& page : collector.pages)
        for (const docframe::PageItem& item : page.items)
            if (item.kind == docframe::PageItem::Kind::Picture) imagesByName[item.name].insert(item.image.get());
    ASSERT_EQ(imagesByName.size(), 3u);
    EXPECT_EQ(imagesByName["QRImage3"].size(), 1u) << "one banner on every page";
    EXPECT_EQ(imagesByName["QRImage1"], imagesByName["QRImage2"]);
    EXPECT_EQ(imagesByName["QRImage1"].size(), 1u);
    EXPECT_FALSE(imagesByName["QRImage1"].contains(nullptr));
}

TEST_F(PictureRule, AMissingFileGivesNoPicture) {
    const documents::DocumentPictures pictures = loadPictures(findDocument("1")->pictures, dir());
    EXPECT_FALSE(pictures.banner);
    EXPECT_FALSE(pictures.seal);
}

// A folder or a pipe of that name is no picture file; reading a pipe would
// wait for a writer for ever.
TEST_F(PictureRule, TakesOnlyFilesNotFoldersOrPipesOfThatName) {
    ASSERT_TRUE(dir().mkdir(QStringLiteral("GRZHQRSPH.bmp")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("JGZHQRSPH.bmp")).constData(), 0600), 0);
    for (const char* type : {"0", "4"}) {
        SCOPED_TRACE(type);
        documents::DocumentPictures pictures;
        EXPECT_NO_THROW(pictures = loadPictures(findDocument(type)->pictures, dir()));
        EXPECT_FALSE(pictures.banner);
    }
}

TEST_F(PictureRule, FailsOnAFileThatIsNoValidBitmap) {
    for (const char* name : {"ZHYEZMPH.bmp", "ZHYEZM.bmp"}) {
        SCOPED_TRACE(name);
        QTemporaryDir own;
        writeBrokenBitmap(QDir(own.path()).filePath(QLatin1String(name)));
        try {
            loadPictures(findDocument("3")->pictures, QDir(own.path()));
            ADD_FAILURE() << "a broken bitmap was accepted";
        } catch (const docframe::EngineError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Bitmap image is not valid (picture file \"%1\")")
                                                           .arg(QDir(own.path()).filePath(QLatin1String(name))));
        }
    }
}

} // namespace
} // namespace slipforge::jobrun
