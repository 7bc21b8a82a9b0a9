#pragma once

#include <QByteArray>
#include <QString>

namespace slipforge::tools {

// A picture file's SHA-256 in hex, "absent" when it is no file (it then
// prints empty), "unreadable" when it cannot be read. Kept for the process:
// a picture replaced during the run makes the outputs after it look made with
// the old one, so the next run renders them again rather than skipping them.
QByteArray pictureSha256(const QString& path);

} // namespace slipforge::tools
