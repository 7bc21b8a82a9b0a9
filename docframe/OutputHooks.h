#pragma once

#include <string>

namespace slipforge::docframe {

// What the engine tells the process it runs in about the files it writes.
// The engine itself removes a temporary when its write fails or is dropped,
// and renames an output into place only when it is complete; a process that
// ends from a signal handler cannot wait for that, so it may install hooks
// that keep its own list of temporaries and hold interruptions back while a
// temporary is created or a set of files is renamed into place. Until hooks
// are installed, every call does nothing.
class OutputHooks {
public:
    // A file, or a folder of page files named pageFileName(n), n from 1.
    enum class TemporaryKind { File, PageFolder };

    virtual ~OutputHooks() = default;

    // A temporary now exists under `path`. Returns the number that names it in
    // the calls below. May throw EngineError when the process cannot keep track
    // of it, before the engine writes to it.
    virtual int temporaryCreated(const std::string& path, TemporaryKind kind);
    // For a page folder: the pages written so far (the next one may be in the
    // making).
    virtual void temporaryPagesWritten(int temporary, int pages);
    // The temporary is gone: renamed into place or removed.
    virtual void temporaryGone(int temporary) noexcept;

    // Interruptions wait from hold to release in the calling thread; the
    // calls nest.
    virtual void holdInterruptions() noexcept;
    virtual void releaseInterruptions() noexcept;
};

// Installs the hooks the engine calls from now on, for the whole process;
// nullptr restores the ones that do nothing. Called at program start, before
// any output is written; `hooks` lives as long as they are installed.
void installOutputHooks(OutputHooks* hooks);
OutputHooks& outputHooks();

// A temporary announced to the hooks for the object's lifetime. It removes
// nothing itself.
class TemporaryPath {
public:
    using Kind = OutputHooks::TemporaryKind;

    // Throws what the hooks throw.
    TemporaryPath(const std::string& path, Kind kind);
    ~TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    // For a page folder: the pages written so far.
    void setPageCount(int pages);

private:
    OutputHooks& hooks_; // the ones told of its creation hear of its end
    int temporary_;
};

// Asks the hooks to hold interruptions back for its lifetime, so that what it
// spans happens whole or not at all for an interrupted run: a temporary
// created and announced, a page set renamed into place.
class UninterruptedScope {
public:
    UninterruptedScope();
    ~UninterruptedScope();
    UninterruptedScope(const UninterruptedScope&) = delete;
    UninterruptedScope& operator=(const UninterruptedScope&) = delete;

private:
    OutputHooks& hooks_;
};

// How page files are named inside a page folder: "<n>" and this.
inline constexpr char PageFileSuffix[] = ".png";

// The name of page n inside a page folder.
std::string pageFileName(int page);

} // namespace slipforge::docframe
