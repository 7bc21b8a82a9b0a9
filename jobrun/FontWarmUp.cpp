#include "FontWarmUp.h"

#include "docframe/Fonts.h"
#include "docframe/SignalFreeThread.h"

namespace slipforge::jobrun {

// A failure here only means the first page finds the fonts itself, and
// reports whatever fails there.
FontWarmUp::FontWarmUp()
    : thread_(docframe::signalFreeThread([] {
          try {
              docframe::Fonts::findFaces();
          } catch (...) {}
      })) {}

FontWarmUp::~FontWarmUp() { thread_.join(); }

} // namespace slipforge::jobrun
