#pragma once

#include "../Page.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>
#include <string>

namespace slipforge::docframe::pdf {

// The logical structure of a tagged PDF: which painted item is which part of
// the document (heading, paragraph, table and its cells) in reading order, and
// which are artifacts (banners, rules, page footers) a screen reader passes
// over. The writer asks it, item by item, for the operators around each
// item's content, and once every page is written adds the structure tree to
// the catalog.
class PdfStructure {
public:
    explicit PdfStructure(QPDF& pdf);
    ~PdfStructure();
    PdfStructure(const PdfStructure&) = delete;
    PdfStructure& operator=(const PdfStructure&) = delete;

    // Operators that open and close the marked content of `item`, painted on
    // `page` (its page dictionary, already in the file); both empty when the
    // item is not marked.
    std::string open(const PageItem& item, const QPDFObjectHandle& page);
    std::string close(const PageItem& item);

    // Once every page is written: the structure tree, its parent tree, the
    // catalog's MarkInfo and the document language.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace slipforge::docframe::pdf
