#pragma once

#include "jobrun/PrintServiceStatus.h"

namespace slipforge::app {

// Asks the print service the way printing does, with the same bounded waits.
jobrun::PrintServiceStatus queryPrintService();

} // namespace slipforge::app
