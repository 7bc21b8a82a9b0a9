#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string_view>

namespace slipforge::docframe::pdf {

// A new stream holding `data` compressed with Flate. Compressed as it is
// made, so that a long document holds its pages in memory at their written
// size until the file is written (the writer passes Flate streams through).
QPDFObjectHandle flateStream(QPDF& pdf, std::string_view data);

} // namespace slipforge::docframe::pdf
