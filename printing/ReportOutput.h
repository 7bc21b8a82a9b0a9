#pragma once

#include "failure/Failure.h"

#include <QString>

namespace slipforge::docframe {
class Report;
}

namespace slipforge::printing {

// A failure the clerk has already been shown in a box (a print from the
// preview): still a failed job, but not to be shown again.
class FailureShown : public Failure {
public:
    using Failure::Failure;
};

// Generates onto the default printer (the user's lpoptions default, else the
// print service's) as the CUPS job `jobName`, with a progress window. Returns
// once the print service holds the whole job; throws otherwise (PrintJob.h).
void printReport(docframe::Report& report, const QString& jobName);

// Generates into a preview window and returns when the window is closed.
// Prints from the window are CUPS jobs named `jobName`; one that failed, was
// shown in the window and not made good by a later print throws FailureShown.
void previewReport(docframe::Report& report, const QString& jobName);

} // namespace slipforge::printing
