#pragma once

#include <QFile>
#include <QString>

namespace slipforge::tools {

// The files slipforge-render reads and writes besides its job files (job
// lists, reports): each is opened only if it is a regular file, and opening
// never waits, so a FIFO without a writer or a reader, a device or a folder
// is refused at once instead of hanging the call. `kind` names the file in
// messages ("job list", "report"). Both throw UsageError naming the file and
// the reason.

// Opens `path` for reading.
void openRegularForReading(QFile& file, const QString& path, const QString& kind);

// Creates `path`, or keeps the regular file there as it is, and opens it for
// writing at its end, unbuffered. The descriptor may be read from too.
void openRegularForAppending(QFile& file, const QString& path, const QString& kind);

} // namespace slipforge::tools
