#pragma once

#include "PackedPage.h"
#include "Report.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace slipforge::docframe {

// One generation of a report run on a thread of its own, its pages packed and
// handed to the thread that started it as each is finished, so the first page
// can be looked at while the rest are laid out. The report belongs to the generation
// until finished() has been emitted (or the object is gone): nothing else may
// generate it or change it meanwhile. Fonts measure per thread (Fonts.h).
class BackgroundGeneration : public QObject {
    Q_OBJECT
public:
    explicit BackgroundGeneration(Report& report, QObject* parent = nullptr);
    // Stops a generation still running and waits for its thread.
    ~BackgroundGeneration() override;

    // Blocks until the first page is ready or the generation has ended.
    void waitForFirstPage();
    // The pages finished since the last call, in order.
    std::deque<PackedPage> takePages();
    bool isFinished() const;
    // What the generation's fill-in says the document is; empty until it has run.
    DocumentInfo info() const;
    // Why the generation failed; null while running and after success.
    std::exception_ptr failure() const;

signals:
    // Queued to the starting thread: pages are waiting to be taken.
    void pagesReady();
    // Queued to the starting thread, after the last pagesReady().
    void finished();

private:
    class QueueSink;
    void run(Report& report);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PackedPage> ready_;
    DocumentInfo info_;
    int pagesMade_ = 0;
    bool finished_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    // Last, so that it starts once everything it uses is in place.
    std::thread thread_;
};

} // namespace slipforge::docframe
