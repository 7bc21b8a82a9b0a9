#pragma once

#include <string>

#include <signal.h>

namespace slipforge::docframe {

// Keeps the name of a file (or a folder of numbered page files) that is being
// written under a temporary name, so that an interrupted run can remove it
// from a signal handler. The registration ends with the object; it removes
// nothing itself.
class TemporaryPath {
public:
    enum class Kind { File, PageFolder };

    // Throws EngineError when too many temporaries are open at once.
    TemporaryPath(const std::string& path, Kind kind);
    ~TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    // For a page folder: the pages "<n>.png", n from 1, written so far.
    void setPageCount(int pages);

private:
    int slot_;
};

// Holds back SIGTERM, SIGINT and SIGHUP for its lifetime in this thread, so
// that what it spans happens whole or not at all for an interrupted run: a
// temporary created and registered, a page set renamed into place.
class InterruptionsHeld {
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
    sigset_t previous_;
};

// Removes every registered temporary of this process: the files, and each page
// folder with its pages. Safe to call from a signal handler.
void removeTemporariesNow() noexcept;

// The name of page n inside a page folder.
std::string pageFileName(int page);

} // namespace slipforge::docframe
