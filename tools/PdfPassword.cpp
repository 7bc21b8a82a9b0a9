/*
 * Checks a password against the limits of a PDF password and gives the first problem as words for
 * a message; 127 bytes pass, 128 do not.
 */
#include "PdfPassword.h"

namespace slipforge::tools {

QString passwordProblem(const QByteArray& utf8) {
    if (utf8.isEmpty()) return QStringLiteral("it is empty");
    if (utf8.contains('\0')) return QStringLiteral("it holds a NUL byte");
    if (utf8.size() > MaxPasswordBytes)
        return QStringLiteral("it is %1 bytes long in UTF-8, and a PDF password can be at most %2 bytes")
            .arg(utf8.size())
            .arg(MaxPasswordBytes);
    return {};
}

} // namespace slipforge::tools
