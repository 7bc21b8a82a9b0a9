#pragma once

#include <string>

namespace slipforge::jobrun {

// The files (and folders of numbered page files) this process has under
// temporary names, kept where a signal handler can read them, so that an
// interrupted run can remove them before it ends. Registering removes nothing;
// the writer removes its own temporary when it fails or is dropped.

// A single file, or a folder of numbered page files.
enum class TemporaryKind { File, PageFolder };

// Registers `path`; returns the number that names it below. Throws
// slipforge::Failure when the path is too long to keep or too many
// temporaries are registered at once.
int registerTemporary(const std::string& path, TemporaryKind kind);

// For a page folder: the numbered page files, from 1, written so far.
void setTemporaryPageCount(int temporary, int pages);

// The temporary is gone (renamed into place or removed).
void unregisterTemporary(int temporary) noexcept;

// Removes every registered temporary: the files, and each page folder with its
// pages. Safe to call from a signal handler.
void removeTemporariesNow() noexcept;

} // namespace slipforge::jobrun
