#pragma once

#include <QByteArray>
#include <QString>

namespace slipforge::tools {

// An owner password file holds one password on its first line; anything
// longer than this is no such file.
constexpr qint64 MaxOwnerPasswordFileBytes = 4096;

// The owner password in the content of an owner password file: the whole
// content must be UTF-8 without NUL bytes (a UTF-8 byte order mark is
// dropped), and its first line, trimmed of blanks and line ends, is the
// password, which must not be empty nor longer than a PDF password may be.
// Throws UsageError naming `file` and the reason.
QByteArray ownerPasswordFromContent(const QByteArray& content, const QString& file);

// Reads the owner password file at `path`: only a regular file of at most
// MaxOwnerPasswordFileBytes is read, without ever waiting on a FIFO. Warns on
// standard error when users other than its owner may read it. Throws
// UsageError naming the file and the reason.
QByteArray readOwnerPasswordFile(const QString& path);

} // namespace slipforge::tools
