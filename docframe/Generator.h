#pragma once

#include "Page.h"
#include "Report.h"

namespace slipforge::docframe {

// One generation: runs the report's BeforePrint (the fill-in) for the
// generation's values, tells the sink what the document is (PageSink::begin),
// lays the bands out into pages and hands each finished page to the sink. Returns the number
// of pages. Does not run AfterPrint: the printer output does that once the
// pages have been handed to the printer.
//
// Of each of the page header, title, column header and page footer kinds the
// first band in layout order is used; group headers and footers print only as
// a sub-detail's header and footer. A band too tall for the room left goes to
// a new page, but one that does not fit even on a fresh page prints there and
// overhangs. A handler's exception ends the generation; pages already handed
// over stay with the sink.
int generate(const Report& report, PageSink& sink);

} // namespace slipforge::docframe
