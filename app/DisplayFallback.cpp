/*
 * Sets the environment variable from which Qt picks its platform; a variable that is set but empty
 * counts as unset.
 */
#include "app/DisplayFallback.h"

#include <QByteArray>
#include <QtGlobal>

namespace slipforge::app {

void chooseOffscreenWithoutDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

} // namespace slipforge::app
