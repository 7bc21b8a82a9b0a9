// The job run as both programs use it: the job file read once, the document
// its first line chooses, and what a front end asks of the job.

#include "jobrun/JobRun.h"
#include "job/JobError.h"
#include "tests/app/AppFixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slipforge::jobrun {
namespace {

class JobRunTest : public ::testing::Test {
protected:
    // Must stay declared before jobFile: members are initialised in the order of declaration, and
    // jobFile takes its path from this folder.
    QTemporaryDir folder;
    QString jobFile = QDir(folder.path()).filePath(QStringLiteral("job.txt"));

    // The job file exists only after this call; a test that skips it has a path without a file.
    JobRun open(const QStringList& lines) {
        testing::writeJob(jobFile, lines);
        return JobRun::open(QFile::encodeName(jobFile).toStdString());
    }
    // Reads the file apart from JobRun, so that the checksum is compared with one taken over the
    // bytes on disk.
    QByteArray jobBytes() const {
        QFile file(jobFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct ChoiceCase {
    const char* typeCode;
    const char* outputMode;
    QStringList pictures; // empty: line 1 chooses no document
    bool preview;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) { return out << "type code " << c.typeCode; }

// The output mode is read with the blanks around it ignored: " 1 " asks for a preview just as "1"
// does, and "2" does not. It does not depend on the document either, so type code 9 still asks for
// a preview though it chooses none.
const ChoiceCase ChoiceCases[] = {
    {"0", "1", {QStringLiteral("GRZHQRSPH.bmp")}, true},
    {"2", " 1 ", {QStringLiteral("GMYEZMPH.bmp"), QStringLiteral("GMYEZM.bmp")}, true},
    {"4", "2", {QStringLiteral("JGZHQRSPH.bmp")}, false},
    {"9", "1", {}, true},
};

// JobRunTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class JobRunChoice : public JobRunTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(JobRunChoice, AnswersFromTheJobsLines) {
    const ChoiceCase& c = GetParam();
    const JobRun run =
        open(testing::confirmationJob(QString::fromLatin1(c.typeCode), QString::fromLatin1(c.outputMode)));
    EXPECT_EQ(run.choosesDocument(), !c.pictures.isEmpty());
    EXPECT_EQ(run.documentTitle().isEmpty(), c.pictures.isEmpty());
    EXPECT_EQ(run.pictureFiles(), c.pictures);
    EXPECT_EQ(run.asksForPreview(), c.preview);
    // The checksum covers the whole file and is written in lower-case hexadecimal, as toHex()
    // gives it.
    EXPECT_EQ(run.sha256(),
              QString::fromLatin1(QCryptographicHash::hash(jobBytes(), QCryptographicHash::Sha256).toHex()));
}

INSTANTIATE_TEST_SUITE_P(JobRun, JobRunChoice, ::testing::ValuesIn(ChoiceCases));

// Opening such a job succeeds; the refusal comes only when the document is prepared. A front end
// can therefore still ask choosesDocument() and the other questions first.
TEST_F(JobRunTest, AJobThatChoosesNoDocumentIsRefusedByItsTypeCode) {
    JobRun run = open(testing::confirmationJob(QStringLiteral("9")));
    try {
        run.prepareDocument({});
        ADD_FAILURE() << "a job without a document was prepared";
    } catch (const job::JobError& error) {
        EXPECT_STREQ(error.what(), "no document for type code \"9\" (job line 1 must be exactly one of 0, 1, 2, 3, 4)");
    }
}

TEST_F(JobRunTest, HeaderFieldsComeFromThePreparedDocument) {
    JobRun run = open(testing::confirmationJob(QStringLiteral("0")));
    // The folder given for the pictures holds only the job file. A missing banner is no error, so
    // the document is prepared without one.
    run.prepareDocument({',', '"', QDir(folder.path()), {}});
    EXPECT_EQ(run.headerField(7), testing::CustomerName);
    EXPECT_EQ(run.headerField(43), QStringLiteral("20141231"));
    // A field number past the end of the record gives an empty string, not an error.
    EXPECT_EQ(run.headerField(47), QString()) << "the record has 46 fields";
}

// A host may write the next job under the same name while this one runs.
TEST_F(JobRunTest, TellsWhetherThePathStillNamesTheFileItRead) {
    JobRun run = open(testing::confirmationJob(QStringLiteral("0")));
    const std::string path = QFile::encodeName(jobFile).toStdString();
    EXPECT_EQ(run.fileNow(path), JobRun::FileNow::Same);
    // Gives up the lines that were read. Comparing the path with the file must not need them,
    // since a front end may ask after the document is done.
    run.release();
    EXPECT_EQ(run.fileNow(path), JobRun::FileNow::Same) << "the identity outlives the lines";
    // Removed first, so that the path passes through Gone and the job written next is a new file,
    // not the old one overwritten.
    ASSERT_TRUE(QFile::remove(jobFile));
    EXPECT_EQ(run.fileNow(path), JobRun::FileNow::Gone);
    // Another size, so that the new file differs even where it gets the old
    // inode and the clock has not moved on.
    testing::writeJob(jobFile, testing::confirmationJob(QStringLiteral("4"), QStringLiteral("2"),
                                                        {{5, QStringLiteral("北京市西城区金融大街1号")}}));
    EXPECT_EQ(run.fileNow(path), JobRun::FileNow::Replaced);
}

TEST_F(JobRunTest, AFileThatCannotBeReadFailsWithItsPath) {
    try {
        // Nothing has been written to this path yet. The message must carry the path as well as
        // the system's reason.
        JobRun::open(QFile::encodeName(jobFile).toStdString());
        ADD_FAILURE() << "a missing job file was read";
    } catch (const job::JobError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Cannot open file %1: No such file or directory").arg(jobFile));
    }
}

TEST(JobRunPictures, EveryPictureFileOfEveryDocumentOnce) {
    // Five banners and three seals make eight names, since the documents for type codes 0 and 4
    // have no seal. Comparing lists also fixes the alphabetical order.
    EXPECT_EQ(everyPictureFile(), QStringList({QStringLiteral("GMYEZM.bmp"), QStringLiteral("GMYEZMPH.bmp"),
                                               QStringLiteral("GRZHQRSPH.bmp"), QStringLiteral("JGZHQRSPH.bmp"),
                                               QStringLiteral("JJJYDZD.bmp"), QStringLiteral("JJJYPH.bmp"),
                                               QStringLiteral("ZHYEZM.bmp"), QStringLiteral("ZHYEZMPH.bmp")}));
}

} // namespace
} // namespace slipforge::jobrun
