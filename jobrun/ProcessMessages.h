#pragma once

#include <QString>

namespace slipforge::jobrun {

// Writes "<program>: <text>" as one line on standard error, where hosts log
// what the program tells the operator.
void tellOperator(const QString& text);

} // namespace slipforge::jobrun
