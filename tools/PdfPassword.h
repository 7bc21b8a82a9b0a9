#pragma once

#include <QByteArray>
#include <QString>

namespace slipforge::tools {

// An AES-256 PDF password is the UTF-8 form of its text, and readers take at
// most its first 127 bytes: a longer one would be cut differently by each
// reader, and the file would open for nobody. qpdf takes it as a C string, so
// a NUL byte would silently cut it short.
constexpr qsizetype MaxPasswordBytes = 127;

// Why `utf8` cannot be a PDF password, or an empty text when it can.
QString passwordProblem(const QByteArray& utf8);

} // namespace slipforge::tools
