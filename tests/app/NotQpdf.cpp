// A shared library that passes for qpdf's by its name alone: it has none of
// qpdf's functions. The encryption must refuse it with a reason.
extern "C" int slipforgeNotQpdf() { return 0; }
