#include "BackgroundGeneration.h"

#include "Generator.h"

#include <pthread.h>

namespace slipforge::docframe {

namespace {

// Thrown into the generation to end it early when its pages are no longer wanted.
struct Stopped {};

} // namespace

class BackgroundGeneration::QueueSink : public PageSink {
public:
    explicit QueueSink(BackgroundGeneration& owner) : owner_(owner) {}

    void begin(const DocumentInfo& info) override {
        const std::lock_guard lock(owner_.mutex_);
        owner_.info_ = info;
    }

    void addPage(Page page) override {
        PackedPage packed(page);
        bool wasEmpty;
        {
            const std::lock_guard lock(owner_.mutex_);
            if (owner_.stopping_) throw Stopped();
            wasEmpty = owner_.ready_.empty();
            owner_.ready_.push_back(std::move(packed));
            ++owner_.pagesMade_;
        }
        owner_.changed_.notify_all();
        // One notice per batch: the receiver takes everything that is waiting.
        if (wasEmpty) QMetaObject::invokeMethod(&owner_, &BackgroundGeneration::pagesReady, Qt::QueuedConnection);
    }

private:
    BackgroundGeneration& owner_;
};

// A plain thread: its pages reach the starting thread through the queue and
// queued calls, so it needs no event loop of its own, and joining it is a
// synchronisation the thread sanitizer can see.
BackgroundGeneration::BackgroundGeneration(Report& report, QObject* parent)
    : QObject(parent), thread_([this, &report] {
          pthread_setname_np(pthread_self(), "generation"); // as stacks and debuggers show it
          run(report);
      }) {}

BackgroundGeneration::~BackgroundGeneration() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
}

void BackgroundGeneration::run(Report& report) {
    std::exception_ptr failure;
    try {
        QueueSink sink(*this);
        generate(report, sink);
    } catch (const Stopped&) {
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        failure_ = failure;
        finished_ = true;
    }
    changed_.notify_all();
    QMetaObject::invokeMethod(this, &BackgroundGeneration::finished, Qt::QueuedConnection);
}

void BackgroundGeneration::waitForFirstPage() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pagesMade_ > 0 || finished_; });
}

std::deque<PackedPage> BackgroundGeneration::takePages() {
    const std::lock_guard lock(mutex_);
    return std::exchange(ready_, {});
}

bool BackgroundGeneration::isFinished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

DocumentInfo BackgroundGeneration::info() const {
    const std::lock_guard lock(mutex_);
    return info_;
}

std::exception_ptr BackgroundGeneration::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

} // namespace slipforge::docframe
