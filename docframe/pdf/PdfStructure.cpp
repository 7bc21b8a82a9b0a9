#include "PdfStructure.h"

#include "../EngineError.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace slipforge::docframe::pdf {

namespace {

// Every document is written in Chinese; bands in another language say so.
constexpr const char* DocumentLanguage = "zh-CN";

// A text that prints is read; whatever prints no text (a band's background, a
// cell's frame, a picture, a label left empty) is passed over. Table cells are
// read even when empty, so that every row keeps its columns.
bool isRead(const PageItem& item) {
    const bool text = item.kind == PageItem::Kind::Label || item.kind == PageItem::Kind::DataText;
    switch (item.structure.role) {
    case StructureRole::Artifact: return false;
    case StructureRole::Heading:
    case StructureRole::Subheading:
    case StructureRole::Paragraph: return text && !item.lines.empty();
    case StructureRole::TableHeaderCell:
    case StructureRole::TableCell: return text;
    }
    return false;
}

bool isCell(StructureRole role) { return role == StructureRole::TableHeaderCell || role == StructureRole::TableCell; }

std::string_view tagOf(StructureRole role) {
    switch (role) {
    case StructureRole::Heading: return "H1";
    case StructureRole::Subheading: return "H2";
    case StructureRole::Paragraph: return "P";
    case StructureRole::TableHeaderCell: return "TH";
    case StructureRole::TableCell: return "TD";
    case StructureRole::Artifact: break;
    }
    return {};
}

// Reading order: band printings follow each other down the pages; within
// one, lines run from the top, and a line from the left.
using Key = std::tuple<int, double, double>;
Key readingKey(const PageItem& item) { return {item.bandPrinting, item.box.top, item.box.left}; }

// The end of the run of indices from `from` on that are alike in `same`.
template <class Same>
std::span<const std::uint32_t>::iterator runEnd(std::span<const std::uint32_t> indices,
                                                std::span<const std::uint32_t>::iterator from, Same same) {
    return std::find_if_not(from, indices.end(), [&](std::uint32_t index) { return same(*from, index); });
}

} // namespace

// The elements of a page are written once the page is: a heading or paragraph
// never spans two band printings, nor a table row, and a band printing lies
// on one page. What waits for the end is small: the document's children, each
// table's rows and each page's entry in the parent tree.
struct PdfStructure::State {
    explicit State(PdfFile& file) : file(file) {}

    // One item's marked content on the page being written.
    struct Mark {
        int mcid;
        const PageItem* item;
        Key readingKey() const { return pdf::readingKey(*item); }
    };
    // Marks of one element, by their index in `marks`, in reading order.
    using Marks = std::span<const std::uint32_t>;

    struct Table {
        ObjectRef element;
        Key first; // where it reads: the first cell of its first row
        std::vector<ObjectRef> rows;
    };

    void writeParagraphs();
    void writeTables();
    void putInReadingOrder(std::vector<std::uint32_t>& indices) const;
    ObjectRef element(StructureRole role, Marks parts, ObjectRef parent);
    static void appendHead(std::string& text, std::string_view tag, ObjectRef parent);

    PdfFile& file;
    const ObjectRef root = file.reserve();
    const ObjectRef document = file.reserve();
    ObjectRef columnHeader; // a column heading's attributes

    // The page being written.
    ObjectRef page;
    std::vector<Mark> marks;
    std::vector<ObjectRef> pageElements; // the element of each marked-content id

    // The document so far: its headings and paragraphs, its tables by number,
    // and each marked page's array of elements, by its key.
    std::vector<std::pair<Key, ObjectRef>> children;
    std::map<int, Table> tables;
    std::vector<ObjectRef> parentTree;
    std::string scratch; // an element's text, made again for each
    std::string opening; // the operators open() returned last
};

void PdfStructure::State::putInReadingOrder(std::vector<std::uint32_t>& indices) const {
    std::stable_sort(indices.begin(), indices.end(), [this](std::uint32_t a, std::uint32_t b) {
        return marks[a].readingKey() < marks[b].readingKey();
    });
}

void PdfStructure::State::appendHead(std::string& text, std::string_view tag, ObjectRef parent) {
    text += "<</S/";
    text += tag;
    text += "/P ";
    appendReference(text, parent);
    text += "/K";
}

// A heading, paragraph or cell over its marks. A statement's table makes tens
// of thousands: each is a bare dictionary (/Type is optional for structure
// elements).
ObjectRef PdfStructure::State::element(StructureRole role, Marks parts, ObjectRef parent) {
    const ObjectRef element = file.reserve();
    std::string& text = scratch;
    text.clear();
    appendHead(text, tagOf(role), parent);
    text += parts.size() == 1 ? " " : "[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Mark& mark = marks[parts[i]];
        if (i > 0) text += ' ';
        appendInteger(text, mark.mcid);
        pageElements[static_cast<std::size_t>(mark.mcid)] = element;
    }
    if (parts.size() > 1) text += ']';
    text += "/Pg ";
    appendReference(text, page);
    const PageItem& first = *marks[parts.front()].item;
    if (!first.language.isEmpty()) text += "/Lang" + pdfTextString(first.language);
    if (role == StructureRole::TableHeaderCell) {
        if (!columnHeader.isSet()) columnHeader = file.add("<</O/Table/Scope/Column>>");
        text += "/A " + pdfReference(columnHeader);
    }
    text += ">>";
    file.put(element, text);
    return element;
}

// Headings and paragraphs: an item starts its own, or reads on in the one its
// `readsOn` element started in the same band printing.
void PdfStructure::State::writeParagraphs() {
    std::map<std::pair<int, QString>, std::pair<StructureRole, std::vector<std::uint32_t>>> byLead;
    for (const Mark& mark : marks)
        if (!isCell(mark.item->structure.role))
            byLead.try_emplace({mark.item->bandPrinting, mark.item->name}, mark.item->structure.role,
                               std::vector<std::uint32_t>{});
    for (std::uint32_t index = 0; index < marks.size(); ++index) {
        const PageItem& item = *marks[index].item;
        if (isCell(item.structure.role)) continue;
        auto lead = byLead.end();
        if (!item.structure.readsOn.isEmpty()) lead = byLead.find({item.bandPrinting, item.structure.readsOn});
        if (lead == byLead.end()) lead = byLead.find({item.bandPrinting, item.name});
        lead->second.second.push_back(index);
    }
    for (auto& [lead, part] : byLead) {
        auto& [role, parts] = part;
        if (parts.empty()) continue;
        putInReadingOrder(parts);
        children.emplace_back(marks[parts.front()].readingKey(), element(role, parts, document));
    }
}

// The page's cells by table, row (its band printing) and column, each cell's
// marks in reading order; each row is written whole, and joins its table.
void PdfStructure::State::writeTables() {
    std::vector<std::uint32_t> cells;
    for (std::uint32_t index = 0; index < marks.size(); ++index)
        if (isCell(marks[index].item->structure.role)) cells.push_back(index);
    std::stable_sort(cells.begin(), cells.end(), [this](std::uint32_t a, std::uint32_t b) {
        const PageItem& x = *marks[a].item;
        const PageItem& y = *marks[b].item;
        return std::tuple(x.structure.table, x.bandPrinting, x.structure.column, readingKey(x)) <
               std::tuple(y.structure.table, y.bandPrinting, y.structure.column, readingKey(y));
    });
    const Marks all = cells;
    const auto same = [this](auto member) {
        return [this, member](std::uint32_t a, std::uint32_t b) {
            return member(*marks[a].item) == member(*marks[b].item);
        };
    };
    const auto sameTable = same([](const PageItem& item) { return item.structure.table; });
    const auto sameRow = same([](const PageItem& item) { return item.bandPrinting; });
    const auto sameColumn = same([](const PageItem& item) { return item.structure.column; });
    for (auto row = all.begin(); row != all.end();) {
        const auto rowEnd = runEnd(all, row, [&](auto a, auto b) { return sameTable(a, b) && sameRow(a, b); });
        const Marks rowCells(row, rowEnd);
        auto [found, added] = tables.try_emplace(marks[*row].item->structure.table);
        Table& table = found->second;
        if (added) {
            table.element = file.reserve();
            table.first = marks[*row].readingKey();
            for (const std::uint32_t index : rowCells) table.first = std::min(table.first, marks[index].readingKey());
        }
        const ObjectRef rowElement = file.reserve();
        std::vector<ObjectRef> kids;
        for (auto cell = row; cell != rowEnd;) {
            const auto cellEnd = runEnd(rowCells, cell, sameColumn);
            kids.push_back(element(marks[*cell].item->structure.role, Marks(cell, cellEnd), rowElement));
            cell = cellEnd;
        }
        std::string text;
        appendHead(text, "TR", table.element);
        text += pdfReferenceArray(kids);
        text += ">>";
        file.put(rowElement, text);
        table.rows.push_back(rowElement);
        row = rowEnd;
    }
}

PdfStructure::PdfStructure(PdfFile& file) : state_(std::make_unique<State>(file)) {}
PdfStructure::~PdfStructure() = default;

std::string_view PdfStructure::open(const PageItem& item, ObjectRef page) {
    if (!isRead(item)) return "/Artifact BMC\n";
    State& state = *state_;
    if (state.marks.empty()) {
        state.page = page;
    } else if (page != state.page) {
        throw EngineError("The PDF writer began a page before it ended the one before");
    }
    const int mcid = static_cast<int>(state.marks.size());
    state.marks.push_back({mcid, &item});
    // Made in one buffer: a statement opens some hundred thousand.
    std::string& text = state.opening;
    text = "/";
    text += tagOf(item.structure.role);
    text += " <</MCID ";
    appendInteger(text, mcid);
    text += ">> BDC\n";
    return text;
}

std::string_view PdfStructure::close(const PageItem&) { return "EMC\n"; }

std::optional<int> PdfStructure::endPage(ObjectRef page) {
    State& state = *state_;
    if (state.marks.empty()) return std::nullopt;
    if (page != state.page) throw EngineError("The PDF writer ended a page it had not begun");
    state.pageElements.assign(state.marks.size(), ObjectRef{});
    state.writeParagraphs();
    state.writeTables();
    const int key = static_cast<int>(state.parentTree.size());
    state.parentTree.push_back(state.file.add(pdfReferenceArray(state.pageElements)));
    state.marks.clear();
    return key;
}

void PdfStructure::finish(PdfDictionary& catalog) {
    State& state = *state_;
    if (!state.marks.empty()) throw EngineError("The PDF writer finished before it ended its last page");
    PdfFile& file = state.file;

    // The document's headings, paragraphs and tables in reading order.
    std::vector<std::pair<Key, ObjectRef>> children = std::move(state.children);
    for (const auto& [number, table] : state.tables) {
        std::string text;
        State::appendHead(text, "Table", state.document);
        text += pdfReferenceArray(table.rows);
        text += ">>";
        file.put(table.element, text);
        children.emplace_back(table.first, table.element);
    }
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectRef> kids;
    kids.reserve(children.size());
    for (const auto& child : children) kids.push_back(child.second);
    std::string documentText;
    State::appendHead(documentText, "Document", state.root);
    documentText += pdfReferenceArray(kids);
    documentText += ">>";
    file.put(state.document, documentText);

    // Which element each marked-content id of each page belongs to.
    std::string numbers = "[";
    for (std::size_t key = 0; key < state.parentTree.size(); ++key) {
        if (key > 0) numbers += ' ';
        numbers += pdfInteger(static_cast<long long>(key));
        numbers += ' ';
        numbers += pdfReference(state.parentTree[key]);
    }
    const ObjectRef parentTree = file.add("<</Nums" + numbers + "]>>");
    PdfDictionary rootDictionary;
    rootDictionary.set("Type", "/StructTreeRoot")
        .set("K", pdfReference(state.document))
        .set("ParentTree", pdfReference(parentTree))
        .set("ParentTreeNextKey", pdfInteger(static_cast<long long>(state.parentTree.size())));
    file.put(state.root, rootDictionary.text());

    catalog.set("StructTreeRoot", pdfReference(state.root))
        .set("MarkInfo", "<</Marked true>>")
        .set("Lang", pdfTextString(QString::fromLatin1(DocumentLanguage)))
        // Viewers show the document's title, not its file name.
        .set("ViewerPreferences", "<</DisplayDocTitle true>>");
}

} // namespace slipforge::docframe::pdf
