/*
 * Forwards the engine's output callbacks to the process's table of temporaries and to the thread's
 * signal mask. The number that registering returns is the handle the engine passes back for page
 * counts and for unregistering. Nested holds in a thread share one change of the mask.
 */
#include "ProcessOutputHooks.h"

#include "ProcessInterruptionsHeld.h"
#include "ProcessTemporaryFiles.h"
#include "docframe/OutputHooks.h"

#include <optional>

namespace slipforge::jobrun {

namespace {

// The engine's scopes nest, and each thread holds its own signals back.
thread_local int holdDepth = 0;
thread_local std::optional<InterruptionsHeld> held;

class ProcessOutputHooks final : public docframe::OutputHooks {
public:
    int temporaryCreated(const std::string& path, OutputHooks::TemporaryKind kind) override {
        return registerTemporary(path, kind == OutputHooks::TemporaryKind::File ? jobrun::TemporaryKind::File
                                                                                : jobrun::TemporaryKind::PageFolder);
    }
    void temporaryPagesWritten(int temporary, int pages) override { setTemporaryPageCount(temporary, pages); }
    void temporaryGone(int temporary) noexcept override { unregisterTemporary(temporary); }

    void holdInterruptions() noexcept override {
        // Only the outermost hold blocks: two nested holds take the depth from 0 to 2, and the
        // mask is restored when it falls back to 0.
        if (holdDepth++ == 0) held.emplace();
    }
    void releaseInterruptions() noexcept override {
        if (--holdDepth == 0) held.reset();
    }
};

} // namespace

void installProcessOutputHooks() {
    static ProcessOutputHooks hooks;
    docframe::installOutputHooks(&hooks);
}

} // namespace slipforge::jobrun
