#pragma once

#include "Page.h"

#include <memory>

namespace slipforge::docframe {

// Hands pages to another sink that works on a thread of its own, so that the
// next page is laid out while the last one is written: painting a PDF page,
// mapping its text to glyphs and marking its structure take about as long as
// laying it out. At most a few pages wait; the generation waits for the
// writer when it falls behind, so memory stays bounded.
//
// The target is used only from that thread from the first page on, one call
// at a time, so it need not be thread-safe; it must not use objects that
// belong to the caller's thread. It is given each page to read (writePage);
// the caller's thread frees the pages, on its next addPage() or finish().
// An exception the target throws stops the writing: the next addPage() or
// finish() throws it on the caller's thread.
// The thread takes no signals, so they reach the caller's.
class PageSinkThread : public PageSink {
public:
    explicit PageSinkThread(PageSink& target);
    // Stops the thread; pages still waiting are dropped (the generation failed).
    ~PageSinkThread() override;
    PageSinkThread(const PageSinkThread&) = delete;
    PageSinkThread& operator=(const PageSinkThread&) = delete;

    // Before the first page, on the caller's thread.
    void begin(const DocumentInfo& info) override;
    void addPage(Page page) override;
    // Returns once the target has every page; throws what it threw.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace slipforge::docframe
