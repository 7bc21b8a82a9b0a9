// The engine's output hooks with the process layer installed: the engine's
// temporaries are where an interruption handler finds them, for as long as
// they are temporaries, and its uninterrupted scopes hold the signals back.
// Without the layer, the hooks do nothing.

#include "jobrun/ProcessOutputHooks.h"
#include "InterruptionSignals.h"
#include "docframe/Output.h"
#include "docframe/OutputFile.h"
#include "docframe/OutputHooks.h"
#include "jobrun/ProcessTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

namespace {

using namespace slipforge;

class ProcessOutputHooks : public slipforge::testing::InterruptionSignalsNoted {
protected:
    // The base is called first, so that the noting handler is in place before a test raises a
    // signal. If the folder cannot be made, GoogleTest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        InterruptionSignalsNoted::SetUp();
        jobrun::installProcessOutputHooks();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The hooks belong to the whole process, not to this object; left installed, they would
        // stay in force for the tests that follow.
        docframe::installOutputHooks(nullptr);
        InterruptionSignalsNoted::TearDown();
    }

    // Hidden and system entries are listed too, so that a temporary with a leading dot or an entry
    // of an unusual kind cannot go unnoticed.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

TEST_F(ProcessOutputHooks, AnInterruptionRemovesTheFileBeingWrittenButNotTheOneInPlace) {
    {
        docframe::OutputFile output(dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("PDF"));
        output.device().write("%PDF-1.4 being written");
        ASSERT_EQ(entries().size(), 1);
        // Called directly, in place of a signal handler that would end the process. The output
        // object is still open here, and its destructor then runs with its file already gone.
        jobrun::removeTemporariesNow();
        EXPECT_EQ(entries(), QStringList());
    }
    {
        docframe::OutputFile output(dir.filePath(QStringLiteral("b.pdf")), QStringLiteral("PDF"));
        output.device().write("%PDF-1.4 complete");
        // From here on the file stands under its final name and is no longer a temporary, so the
        // removal below must leave it alone.
        output.commit();
        jobrun::removeTemporariesNow();
        EXPECT_EQ(entries(), QStringList{QStringLiteral("b.pdf")});
    }
}

TEST_F(ProcessOutputHooks, AnInterruptionRemovesAPageSetBeingWritten) {
    struct Dropped {};
    try {
        docframe::PngSink sink(dir.filePath(QStringLiteral("page")), 36);
        sink.addPage(docframe::Page{1, {}});
        sink.addPage(docframe::Page{2, {}});
        // Two pages, yet one entry: the set being written shows as a single item in the folder,
        // and removing it takes both pages along.
        ASSERT_EQ(entries().size(), 1);
        jobrun::removeTemporariesNow();
        EXPECT_EQ(entries(), QStringList());
        // Leaves the block with the set unfinished, so the sink is destroyed during unwinding.
        // That must neither fail on the missing files nor bring anything back.
        throw Dropped{};
    } catch (const Dropped&) {}
    EXPECT_EQ(entries(), QStringList());
}

TEST_F(ProcessOutputHooks, TheEnginesUninterruptedScopeHoldsSignalsBack) {
    {
        const docframe::UninterruptedScope outer;
        {
            const docframe::UninterruptedScope inner;
            // The signal stays pending when the inner scope ends, and reaches the handler only as
            // the outer one is destroyed.
            std::raise(SIGTERM);
        }
        EXPECT_EQ(noted, 0);
    }
    EXPECT_EQ(noted, SIGTERM);
}

TEST_F(ProcessOutputHooks, WithoutTheLayerTheEngineHoldsNothingBackAndRegistersNothing) {
    // Undoes what SetUp installed, leaving the engine on its own. The signal then arrives inside
    // the scope, and the temporary below survives the removal because nobody registered it.
    docframe::installOutputHooks(nullptr);
    {
        const docframe::UninterruptedScope scope;
        std::raise(SIGTERM);
        EXPECT_EQ(noted, SIGTERM);
    }
    docframe::OutputFile output(dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("PDF"));
    jobrun::removeTemporariesNow();
    EXPECT_EQ(entries().size(), 1);
}

} // namespace
