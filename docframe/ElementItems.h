#pragma once

#include "Band.h"
#include "Fill.h"
#include "Page.h"

namespace slipforge::docframe {

// The page item of a band's white background, the band's top-left corner
// being at (left, top) on the paper.
PageItem bandBackgroundItem(const Band& band, double left, double top);

// The page item of an element whose band's top-left corner is at (left, top)
// on the paper, with the generation's values from `fill`, its text laid out and
// its picture placed, and its place in the document's structure. Data texts show the current row of `rows`, and print
// empty without one (the one row of a section without data).
PageItem elementItem(const Element& element, const Fill& fill, const RowSource* rows, double left, double top);

} // namespace slipforge::docframe
