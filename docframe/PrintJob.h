#pragma once

#include "Report.h"
#include "job/JobError.h"

#include <QPrinter>

#include <functional>

namespace slipforge::docframe {

// A4 portrait with the whole sheet as the paint area, so the layout's own
// margins apply whatever margins the print queue would add.
void setUpForReports(QPrinter& printer);

// Told the number of pages handed to the printer so far, after each page;
// returns false to cancel the job.
using PrintProgress = std::function<bool(int pagesPrinted)>;

// The user stopped a print; nothing of it reached the printer.
class PrintCancelled : public job::JobError {
public:
    PrintCancelled() : job::JobError("Printing was cancelled; run the job again to print the document") {}
};

// One generation of the report onto the printer, page by page as the pages
// are laid out, keeping to the printer's page range; then the report's
// AfterPrint, once the printer has taken the whole job. On any failure, and
// on cancel (PrintCancelled), the printer job is aborted and AfterPrint does
// not run.
void printReport(Report& report, QPrinter& printer, const PrintProgress& progress = {});

} // namespace slipforge::docframe
