#pragma once

namespace slipforge::app {

// A print job must also run where no display exists (a service, a terminal
// session): when neither an X11 nor a Wayland display is set and nobody asked
// for a Qt platform, choose Qt's offscreen platform. Call before the
// application object is created.
void chooseOffscreenWithoutDisplay();

} // namespace slipforge::app
