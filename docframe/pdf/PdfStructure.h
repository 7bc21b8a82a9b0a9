#pragma once

#include "../Page.h"
#include "PdfFile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace slipforge::docframe::pdf {

// The logical structure of a tagged PDF: which painted item is which part of
// the document (heading, paragraph, table and its cells) in reading order, and
// which are artifacts (banners, rules, page footers) a screen reader passes
// over. The writer asks it, item by item, for the operators around each
// item's content; it writes each page's elements once the page ends, and the
// rest of the structure tree at the finish, naming it in the catalog.
class PdfStructure {
public:
    explicit PdfStructure(PdfFile& file);
    ~PdfStructure();
    PdfStructure(const PdfStructure&) = delete;
    PdfStructure& operator=(const PdfStructure&) = delete;

    // Operators that open and close the marked content of `item`, painted on
    // `page` (the number of its page dictionary): marked as an artifact when
    // it is not read. The item is read again at endPage(): it must live until
    // then. What open() returns lasts until its next call.
    std::string_view open(const PageItem& item, ObjectRef page);
    std::string_view close(const PageItem& item);

    // After the page's last item: writes the elements of its marked content
    // and returns the page's key in the parent tree (its StructParents), or
    // nothing when it holds no marked content.
    std::optional<int> endPage(ObjectRef page);

    // Once every page has ended: writes the rest of the structure tree and its
    // parent tree, and gives the catalog its StructTreeRoot, MarkInfo,
    // document language and viewer preferences.
    void finish(PdfDictionary& catalog);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace slipforge::docframe::pdf
