#pragma once

#include <string>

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

// Removes every registered temporary of this process: the files, and each page
// folder with its pages. Safe to call from a signal handler.
void removeTemporariesNow() noexcept;

// The name of page n inside a page folder.
std::string pageFileName(int page);

} // namespace slipforge::docframe
