#include "PdfStructure.h"

#include <algorithm>
#include <functional>
#include <map>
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

// An array of references to the elements, in their order.
std::string kidsArray(const std::vector<ObjectRef>& kids) {
    std::string text = "[";
    for (const ObjectRef kid : kids) {
        if (text.size() > 1) text += ' ';
        text += pdfReference(kid);
    }
    return text + ']';
}

bool isCell(StructureRole role) { return role == StructureRole::TableHeaderCell || role == StructureRole::TableCell; }

std::string tagOf(StructureRole role) {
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

} // namespace

struct PdfStructure::State {
    explicit State(PdfFile& file) : file(file) {}

    // A page with marked content: its place in the parent tree and the
    // structure element of each of its marked-content ids, in id order.
    struct MarkedPage {
        ObjectRef page;
        std::vector<ObjectRef> elements;
    };

    // One item's marked content, and what the structure needs of the item.
    struct Mark {
        std::size_t page;
        int mcid;
        Structure structure;
        QString name;
        int bandPrinting;
        QString language;
        double top;
        double left;

        // Reading order: band printings follow each other down the pages;
        // within one, lines run from the top, and a line from the left.
        auto readingKey() const { return std::tuple(bandPrinting, top, left); }
    };

    // A structure element in the making: its marks, put in reading order
    // once all are known.
    struct Part {
        StructureRole role;
        std::vector<const Mark*> marks;
        auto readingKey() const { return marks.front()->readingKey(); }
        void putInReadingOrder() {
            std::stable_sort(marks.begin(), marks.end(),
                             [](const Mark* a, const Mark* b) { return a->readingKey() < b->readingKey(); });
        }
    };

    // A table: its rows, each one band printing, each with its cells by column.
    using Row = std::map<int, Part>;
    struct Table {
        std::map<int, Row> rows;
    };

    std::size_t markedPage(ObjectRef page);
    std::vector<Part> paragraphs() const;
    std::map<int, Table> tables() const;
    ObjectRef element(const Part& part, ObjectRef parent);
    ObjectRef tableElement(const Table& table, ObjectRef parent);
    static std::string elementText(std::string_view tag, ObjectRef parent, std::string_view kids);

    PdfFile& file;
    ObjectRef columnHeader; // a column heading's attributes
    std::vector<MarkedPage> pages;
    std::map<ObjectRef, std::size_t> pageIndex;
    std::vector<Mark> marks;
};

std::size_t PdfStructure::State::markedPage(ObjectRef page) {
    const auto [found, added] = pageIndex.try_emplace(page, pages.size());
    if (added) pages.push_back({page, {}});
    return found->second;
}

// Headings and paragraphs: an item starts its own, or reads on in the one its
// `readsOn` element started in the same band printing.
std::vector<PdfStructure::State::Part> PdfStructure::State::paragraphs() const {
    std::map<std::pair<int, QString>, Part> byLead;
    for (const Mark& mark : marks) {
        if (isCell(mark.structure.role)) continue;
        byLead.try_emplace({mark.bandPrinting, mark.name}, Part{mark.structure.role, {}});
    }
    for (const Mark& mark : marks) {
        if (isCell(mark.structure.role)) continue;
        auto lead = byLead.find({mark.bandPrinting, mark.structure.readsOn});
        if (mark.structure.readsOn.isEmpty() || lead == byLead.end())
            lead = byLead.find({mark.bandPrinting, mark.name});
        lead->second.marks.push_back(&mark);
    }
    std::vector<Part> parts;
    for (auto& [lead, part] : byLead) {
        if (part.marks.empty()) continue;
        part.putInReadingOrder();
        parts.push_back(std::move(part));
    }
    return parts;
}

std::map<int, PdfStructure::State::Table> PdfStructure::State::tables() const {
    std::map<int, Table> tables;
    for (const Mark& mark : marks) {
        if (!isCell(mark.structure.role)) continue;
        Row& row = tables[mark.structure.table].rows[mark.bandPrinting];
        Part& cell = row.try_emplace(mark.structure.column, Part{mark.structure.role, {}}).first->second;
        cell.marks.push_back(&mark);
    }
    for (auto& [number, table] : tables)
        for (auto& [printing, row] : table.rows)
            for (auto& [column, cell] : row) cell.putInReadingOrder();
    return tables;
}

// A statement's table makes tens of thousands of elements: each is a bare
// dictionary (/Type is optional for structure elements), its kids' numbers
// known before it is written, and the kids written before it.
std::string PdfStructure::State::elementText(std::string_view tag, ObjectRef parent, std::string_view kids) {
    std::string text = "<</S/";
    text += tag;
    text += "/P ";
    text += pdfReference(parent);
    text += "/K";
    text += kids;
    return text;
}

// A heading, paragraph or cell over its marks, which all lie on one page: the
// marks of one element come from one band printing.
ObjectRef PdfStructure::State::element(const Part& part, ObjectRef parent) {
    const ObjectRef element = file.reserve();
    const Mark& first = *part.marks.front();
    MarkedPage& page = pages[first.page];
    std::string kids = part.marks.size() == 1 ? " " : "[";
    for (const Mark* mark : part.marks) {
        if (kids.size() > 1) kids += ' ';
        kids += pdfInteger(mark->mcid);
        page.elements[static_cast<std::size_t>(mark->mcid)] = element;
    }
    if (part.marks.size() > 1) kids += ']';
    std::string text = elementText(tagOf(part.role), parent, kids);
    text += "/Pg ";
    text += pdfReference(page.page);
    if (!first.language.isEmpty()) text += "/Lang" + pdfTextString(first.language);
    if (part.role == StructureRole::TableHeaderCell) {
        if (!columnHeader.isSet()) columnHeader = file.add("<</O/Table/Scope/Column>>");
        text += "/A " + pdfReference(columnHeader);
    }
    file.put(element, text + ">>");
    return element;
}

ObjectRef PdfStructure::State::tableElement(const Table& table, ObjectRef parent) {
    const ObjectRef element = file.reserve();
    std::vector<ObjectRef> rows;
    rows.reserve(table.rows.size());
    for (const auto& [printing, row] : table.rows) {
        const ObjectRef rowElement = file.reserve();
        std::vector<ObjectRef> cells;
        cells.reserve(row.size());
        for (const auto& [column, cell] : row) cells.push_back(this->element(cell, rowElement));
        file.put(rowElement, elementText("TR", element, kidsArray(cells)) + ">>");
        rows.push_back(rowElement);
    }
    file.put(element, elementText("Table", parent, kidsArray(rows)) + ">>");
    return element;
}

PdfStructure::PdfStructure(PdfFile& file) : state_(std::make_unique<State>(file)) {}
PdfStructure::~PdfStructure() = default;

std::string PdfStructure::open(const PageItem& item, ObjectRef page) {
    if (!isRead(item)) return "/Artifact BMC\n";
    const std::size_t pageNumber = state_->markedPage(page);
    std::vector<ObjectRef>& elements = state_->pages[pageNumber].elements;
    const int mcid = static_cast<int>(elements.size());
    elements.emplace_back();
    state_->marks.push_back(
        {pageNumber, mcid, item.structure, item.name, item.bandPrinting, item.language, item.box.top, item.box.left});
    return "/" + tagOf(item.structure.role) + " <</MCID " + std::to_string(mcid) + ">> BDC\n";
}

std::string PdfStructure::close(const PageItem&) { return "EMC\n"; }

std::optional<int> PdfStructure::parentTreeKey(ObjectRef page) const {
    const auto found = state_->pageIndex.find(page);
    if (found == state_->pageIndex.end()) return std::nullopt;
    return static_cast<int>(found->second);
}

void PdfStructure::finish(PdfDictionary& catalog) {
    State& state = *state_;
    PdfFile& file = state.file;
    const ObjectRef root = file.reserve();
    const ObjectRef document = file.reserve();

    // The document's headings, paragraphs and tables in reading order; a
    // table reads where the first cell of its first row does.
    using Key = decltype(std::declval<State::Mark>().readingKey());
    std::vector<std::pair<Key, std::function<ObjectRef()>>> children;
    const std::vector<State::Part> paragraphs = state.paragraphs();
    for (const State::Part& part : paragraphs)
        children.emplace_back(part.readingKey(), [&state, &part, document] { return state.element(part, document); });
    const std::map<int, State::Table> tables = state.tables();
    for (const auto& numbered : tables) {
        const State::Table& table = numbered.second; // a name the lambda below can capture
        Key first = table.rows.begin()->second.begin()->second.readingKey();
        for (const auto& [column, cell] : table.rows.begin()->second) first = std::min(first, cell.readingKey());
        children.emplace_back(first, [&state, &table, document] { return state.tableElement(table, document); });
    }
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectRef> kids;
    kids.reserve(children.size());
    for (const auto& child : children) kids.push_back(child.second());
    file.put(document, State::elementText("Document", root, kidsArray(kids)) + ">>");

    // Which element each marked-content id of each page belongs to.
    std::string numbers = "[";
    for (std::size_t i = 0; i < state.pages.size(); ++i) {
        if (i > 0) numbers += ' ';
        numbers += pdfInteger(static_cast<long long>(i)) + ' ' + pdfReference(file.add(kidsArray(state.pages[i].elements)));
    }
    const ObjectRef parentTree = file.add("<</Nums" + numbers + "]>>");
    PdfDictionary rootDictionary;
    rootDictionary.set("Type", "/StructTreeRoot")
        .set("K", pdfReference(document))
        .set("ParentTree", pdfReference(parentTree))
        .set("ParentTreeNextKey", pdfInteger(static_cast<long long>(state.pages.size())));
    file.put(root, rootDictionary.text());

    catalog.set("StructTreeRoot", pdfReference(root))
        .set("MarkInfo", "<</Marked true>>")
        .set("Lang", pdfTextString(QString::fromLatin1(DocumentLanguage)))
        // Viewers show the document's title, not its file name.
        .set("ViewerPreferences", "<</DisplayDocTitle true>>");
}

} // namespace slipforge::docframe::pdf
