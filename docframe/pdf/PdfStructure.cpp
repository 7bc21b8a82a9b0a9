#include "PdfStructure.h"

namespace slipforge::docframe::pdf {

// Untagged for now: nothing is marked and the catalog is left as it is.
struct PdfStructure::State {};

PdfStructure::PdfStructure(QPDF&) : state_(std::make_unique<State>()) {}
PdfStructure::~PdfStructure() = default;

std::string PdfStructure::open(const PageItem&, QPDFObjectHandle) { return {}; }
std::string PdfStructure::close(const PageItem&) { return {}; }
void PdfStructure::finish() {}

} // namespace slipforge::docframe::pdf
