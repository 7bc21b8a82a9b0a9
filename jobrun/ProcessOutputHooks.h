#pragma once

namespace slipforge::jobrun {

// Connects the engine's output hooks to this process: every temporary the
// engine writes is registered (ProcessTemporaryFiles.h), so an interruption
// handler can remove it, and the engine's uninterrupted scopes hold the
// interruption signals back (ProcessInterruptionsHeld.h). Call once at
// program start, before any output is written.
void installProcessOutputHooks();

} // namespace slipforge::jobrun
