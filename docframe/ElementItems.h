#pragma once

#include "Band.h"
#include "Page.h"

namespace slipforge::docframe {

// The page item of a band's white background, the band's top-left corner
// being at (left, top) on the paper.
PageItem bandBackgroundItem(const Band& band, double left, double top);

// The page item of an element whose band's top-left corner is at (left, top)
// on the paper, with its text laid out and its picture placed. `blankData`
// prints data texts empty (the one row of a section without data).
PageItem elementItem(const Element& element, double left, double top, bool blankData);

} // namespace slipforge::docframe
