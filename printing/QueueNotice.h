#pragma once

#include "PrintDestinations.h"

#include <QString>

namespace slipforge::printing {

// How long the notice window stays when nobody closes it: a host that starts
// the program and waits for it must not wait for ever on a clerk who is away.
constexpr int QueueNoticeLifeMs = 60000;

// For a job the scheduler holds on a printer that is paused or reports a
// problem: that the document waits in the queue, the printer's own reason,
// and what to do. Empty when the printer is ready.
QString queueNotice(const PrintDestination& destination);

// Tells the clerk the notice: always on standard error, and in a window
// (object name "queueNotice") when the platform can show one. The window
// closes itself after QueueNoticeLifeMs.
void showQueueNotice(const QString& notice);

} // namespace slipforge::printing
