#pragma once

namespace slipforge::jobrun {

// A print job must also run where no display exists (a service, a terminal
// session): when neither an X11 nor a Wayland display is set and nobody asked
// for a Qt platform, choose Qt's offscreen platform. Call before the
// application object is created.
void chooseOffscreenWithoutDisplay();

// Qt keeps per-user runtime files in XDG_RUNTIME_DIR and warns on standard
// error when it is unset, as it is for services and cron jobs; that warning
// would stand before the program's own messages. Provide a private folder in
// the temporary directory, as Qt itself would, before any Qt object exists.
void provideRuntimeDirectory();

} // namespace slipforge::jobrun
