/*
 * Writes a message to stderr, prefixed with the application's name.
 */
#include "OperatorNote.h"

#include <QCoreApplication>

#include <cstdio>

namespace slipforge::docframe {

void tellOperator(const QString& text) {
    // The converted byte arrays are temporaries that live until fprintf returns.
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace slipforge::docframe
