#pragma once

#include "docframe/Report.h"

#include <QString>

namespace slipforge::printing {

// Generates onto the default printer (the user's lpoptions default, else the
// print service's) as the CUPS job `jobName`, with a progress window. Returns
// once the print service holds the whole job; throws otherwise (PrintJob.h).
void printReport(docframe::Report& report, const QString& jobName);

// Generates into a preview window and returns when the window is closed.
// Prints from the window are CUPS jobs named `jobName`.
void previewReport(docframe::Report& report, const QString& jobName);

} // namespace slipforge::printing
