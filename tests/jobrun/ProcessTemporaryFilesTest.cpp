// The registry an interruption handler empties: what it removes, and that it
// removes nothing that is no longer registered.

#include "jobrun/ProcessTemporaryFiles.h"
#include "docframe/EngineError.h"
#include "docframe/OutputHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace slipforge;
using jobrun::TemporaryKind;

// Registers real files and folders from a fresh temporary directory, has everything registered
// removed at once, and looks at what is left on disk. Registration hands out a number, and that
// number later sets a page count or ends the registration. The registry belongs to the process and
// not to a test, so each test unregisters what it still holds before it ends. Real paths go in as
// the bytes QFile::encodeName gives, the form the file system uses.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A page folder "<name>" in `dir` holding pages 1 to `files`.
QString pageFolder(const QDir& dir, const QString& name, int files) {
    // An EXPECT, since an ASSERT returns without a value and would not compile in a function that
    // returns a QString.
    EXPECT_TRUE(dir.mkdir(name));
    QString folder = dir.filePath(name);
    for (int page = 1; page <= files; ++page)
        touch(QDir(folder).filePath(QString::fromStdString(docframe::pageFileName(page))));
    return folder;
}

struct PageFolderCase {
    const char* name;
    int files;   // on disk
    // One less than files while a page is being made: 4 files with 3 told means page 4 is begun
    // but not yet counted.
    int written; // told to the registry
};

class RemovedPageFolder : public ::testing::TestWithParam<PageFolderCase> {};

TEST_P(RemovedPageFolder, GoesWithEveryPageAndThePageInTheMaking) {
    QTemporaryDir dir;
    const PageFolderCase& pages = GetParam();
    const QString folder = pageFolder(QDir(dir.path()), QStringLiteral(".page.png-Ab12Cd"), pages.files);
    const int temporary = jobrun::registerTemporary(QFile::encodeName(folder).toStdString(), TemporaryKind::PageFolder);
    jobrun::setTemporaryPageCount(temporary, pages.written);

    jobrun::removeTemporariesNow();
    jobrun::unregisterTemporary(temporary);

    // The folder can only be gone if it was emptied first, so this one check covers the uncounted
    // page too.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Pages, RemovedPageFolder,
                         ::testing::Values(PageFolderCase{"Empty", 0, 0}, PageFolderCase{"FirstInTheMaking", 1, 0},
                                           PageFolderCase{"ThreeWritten", 3, 3},
                                           PageFolderCase{"FourthInTheMaking", 4, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessTemporaryFiles, RemovesRegisteredFilesOnlyWhileRegistered) {
    QTemporaryDir dir;
    const QString registered = dir.filePath(QStringLiteral(".a.pdf.Ab12Cd"));
    const QString gone = dir.filePath(QStringLiteral(".b.pdf.Ab12Cd"));
    const QString never = dir.filePath(QStringLiteral(".c.pdf.Ab12Cd"));
    for (const QString& path : {registered, gone, never}) touch(path);
    const int kept = jobrun::registerTemporary(QFile::encodeName(registered).toStdString(), TemporaryKind::File);
    // Unregistered straight away with its file still on disk: the removal below must leave that
    // file alone.
    jobrun::unregisterTemporary(jobrun::registerTemporary(QFile::encodeName(gone).toStdString(), TemporaryKind::File));

    jobrun::removeTemporariesNow();
    jobrun::unregisterTemporary(kept);

    EXPECT_FALSE(QFileInfo::exists(registered));
    EXPECT_TRUE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(never));
}

TEST(ProcessTemporaryFiles, RefusesWhatItCannotKeepAndTakesMoreOnceSlotsAreFree) {
    // PATH_MAX counts the terminating zero, so a path of PATH_MAX characters is one too long.
    EXPECT_THROW(jobrun::registerTemporary(std::string(PATH_MAX, 'a'), TemporaryKind::File), docframe::EngineError);

    std::vector<int> registered;
    try {
        // The bound only ends the loop should no refusal come.
        for (int i = 0; i < 1000; ++i)
            registered.push_back(jobrun::registerTemporary("/nonexistent/" + std::to_string(i), TemporaryKind::File));
        ADD_FAILURE() << "the registry never refused a temporary";
    } catch (const docframe::EngineError& error) {
        EXPECT_STREQ(error.what(), "Too many output files are open at once");
    }
    ASSERT_FALSE(registered.empty());
    // The registry is full here, so the next registration succeeds only if this slot can be used
    // again; otherwise it throws and the test fails.
    jobrun::unregisterTemporary(registered.back());
    registered.back() = jobrun::registerTemporary("/nonexistent/again", TemporaryKind::File);
    for (const int temporary : registered) jobrun::unregisterTemporary(temporary);
}

} // namespace
