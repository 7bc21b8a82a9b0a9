#pragma once

namespace slipforge::jobrun {

// Keeps memory the process frees for its next use instead of handing it back
// to the system at once. Writing a document allocates and frees blocks of
// megabytes (a font's subset, a page's content, its compression); returned
// each time, every block is faulted in again page by page, which on a
// virtual machine cost more than half the time of a batch of confirmations.
// The peak stays what the largest document needs. Call once at program start.
void keepFreedMemory();

} // namespace slipforge::jobrun
