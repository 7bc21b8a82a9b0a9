#pragma once

#include "Page.h"
#include "Report.h"

namespace slipforge::docframe {

// One generation: runs the report's BeforePrint (the fill-in), lays the bands
// out into pages and hands each finished page to the sink. Returns the number
// of pages. Does not run AfterPrint: the printer output does that once the
// pages have been handed to the printer.
int generate(Report& report, PageSink& sink);

} // namespace slipforge::docframe
