/*
 * Keeps one process-wide pointer to the current hooks, which starts at an object whose calls do
 * nothing. TemporaryPath and UninterruptedScope fetch the hooks once, when built, so the closing
 * call reaches the same object as the opening one even if others are installed in between.
 */
#include "OutputHooks.h"

#include <atomic>

namespace slipforge::docframe {

namespace {

OutputHooks doNothing;
std::atomic<OutputHooks*> installed{&doNothing};

} // namespace

int OutputHooks::temporaryCreated(const std::string&, TemporaryKind) { return 0; }
void OutputHooks::temporaryPagesWritten(int, int) {}
void OutputHooks::temporaryGone(int) noexcept {}
void OutputHooks::holdInterruptions() noexcept {}
void OutputHooks::releaseInterruptions() noexcept {}

void installOutputHooks(OutputHooks* hooks) { installed.store(hooks ? hooks : &doNothing); }

OutputHooks& outputHooks() { return *installed.load(); }

// If temporaryCreated() throws, the object was never made: its destructor does not run and
// temporaryGone() is not called.
TemporaryPath::TemporaryPath(const std::string& path, Kind kind)
    : hooks_(outputHooks()), temporary_(hooks_.temporaryCreated(path, kind)) {}

TemporaryPath::~TemporaryPath() { hooks_.temporaryGone(temporary_); }

void TemporaryPath::setPageCount(int pages) { hooks_.temporaryPagesWritten(temporary_, pages); }

UninterruptedScope::UninterruptedScope() : hooks_(outputHooks()) { hooks_.holdInterruptions(); }

UninterruptedScope::~UninterruptedScope() { hooks_.releaseInterruptions(); }

std::string pageFileName(int page) { return std::to_string(page) + PageFileSuffix; }

} // namespace slipforge::docframe
