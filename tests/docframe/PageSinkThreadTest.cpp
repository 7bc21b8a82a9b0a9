// Pages handed to a sink on a thread of its own: every page arrives, in
// order; a sink that fails stops the generation with its own error; a
// generation that fails drops what waits and leaves no thread behind.

#include "docframe/PageSinkThread.h"
#include "docframe/EngineError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <signal.h>

namespace slipforge::docframe {
namespace {

// Keeps the numbers of the pages it gets; throws at page `failAt`, and can
// take its time over each page so that pages wait for it.
class RecordingSink : public PageSink {
public:
    explicit RecordingSink(int failAt = 0, std::chrono::microseconds perPage = {})
        : failAt_(failAt), perPage_(perPage) {}
    void begin(const DocumentInfo& info) override { title = info.title; }
    void addPage(Page page) override {
        std::this_thread::sleep_for(perPage_);
        if (page.number == failAt_) throw EngineError("the disk is full");
        numbers.push_back(page.number);
        lastThread = std::this_thread::get_id();
    }
    QString title;
    std::vector<int> numbers;
    std::thread::id lastThread;

private:
    int failAt_;
    std::chrono::microseconds perPage_;
};

TEST(PageSinkThread, EveryPageArrivesInOrderOnAnotherThread) {
    RecordingSink target(0, std::chrono::microseconds(200));
    PageSinkThread writer(target);
    writer.begin(DocumentInfo{QStringLiteral("Statement"), {}, {}});
    for (int n = 1; n <= 50; ++n) writer.addPage(Page{n, {}});
    writer.finish();
    std::vector<int> expected(50);
    for (int n = 1; n <= 50; ++n) expected[std::size_t(n - 1)] = n;
    EXPECT_EQ(target.numbers, expected);
    EXPECT_EQ(target.title, QStringLiteral("Statement"));
    EXPECT_NE(target.lastThread, std::this_thread::get_id());
}

// A sink that only reads its pages gets them on its thread; the caller
// frees them: the page data it shares are all let go by the end.
TEST(PageSinkThread, AReadingSinkLeavesThePagesToTheCaller) {
    class ReadingSink : public PageSink {
    public:
        void addPage(Page /*page*/) override { ADD_FAILURE() << "a page was copied for the sink to keep"; }
        void writePage(const Page& page) override {
            texts.push_back(page.items.front().name);
            lastThread = std::this_thread::get_id();
        }
        std::vector<QString> texts;
        std::thread::id lastThread;
    };
    ReadingSink target;
    QString shared = QStringLiteral("shared by every page");
    shared.detach();
    {
        PageSinkThread writer(target);
        for (int n = 1; n <= 20; ++n) {
            PageItem item;
            item.name = shared;
            writer.addPage(Page{n, {item}});
        }
        writer.finish();
        target.texts.clear();
        EXPECT_TRUE(shared.isDetached()) << "finish() left written pages alive";
    }
    EXPECT_NE(target.lastThread, std::this_thread::get_id());
}

// Signals reach the caller's thread, which holds them back while it puts a
// file in place; the writer's thread never takes one, and the caller's own
// mask is as it was.
TEST(PageSinkThread, TheWriterTakesNoSignals) {
    class MaskSink : public PageSink {
    public:
        void addPage(Page /*page*/) override { pthread_sigmask(SIG_BLOCK, nullptr, &mask); }
        sigset_t mask{};
    } target;
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    PageSinkThread writer(target);
    writer.addPage(Page{1, {}});
    writer.finish();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EQ(sigismember(&target.mask, signal), 1) << signal;
        sigset_t now;
        pthread_sigmask(SIG_BLOCK, nullptr, &now);
        EXPECT_EQ(sigismember(&now, signal), sigismember(&before, signal)) << signal;
    }
}

TEST(PageSinkThread, NoPagesIsAnEmptyFinish) {
    RecordingSink target;
    PageSinkThread writer(target);
    writer.finish();
    EXPECT_TRUE(target.numbers.empty());
}

// The failure reaches the generation as the sink's own error, at the next
// page or at the finish, whichever comes first; later calls throw it too.
TEST(PageSinkThread, TheSinksFailureStopsTheGeneration) {
    for (const int pagesGiven : {3, 200}) {
        SCOPED_TRACE(pagesGiven);
        RecordingSink target(3);
        PageSinkThread writer(target);
        const auto giveAndFinish = [&] {
            for (int n = 1; n <= pagesGiven; ++n) writer.addPage(Page{n, {}});
            writer.finish();
        };
        EXPECT_THROW(giveAndFinish(), EngineError);
        EXPECT_THROW(writer.finish(), EngineError);
        EXPECT_EQ(target.numbers, (std::vector<int>{1, 2}));
    }
}

// A generation that throws leaves the writer unfinished: destroying it
// drops the pages that wait, and returns once the page in hand is done.
TEST(PageSinkThread, DroppedWithPagesWaitingReturnsWithoutThem) {
    RecordingSink target(0, std::chrono::milliseconds(20));
    {
        PageSinkThread writer(target);
        for (int n = 1; n <= 4; ++n) writer.addPage(Page{n, {}});
    }
    EXPECT_LT(target.numbers.size(), 4U);
}

} // namespace
} // namespace slipforge::docframe
