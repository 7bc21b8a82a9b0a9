/*
 * Writes the operator's message in the local 8-bit encoding and flushes it at once.
 */
#include "ProcessMessages.h"

#include <QCoreApplication>

#include <cstdio>

namespace slipforge::jobrun {

void tellOperator(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace slipforge::jobrun
