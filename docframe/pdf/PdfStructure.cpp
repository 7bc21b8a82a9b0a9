#include "PdfStructure.h"

#include <algorithm>
#include <deque>
#include <functional>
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

    // Reading order: band printings follow each other down the pages;
    // within one, lines run from the top, and a line from the left.
    using Key = std::tuple<int, double, double>;

    // One item's marked content, and what the structure needs of the item.
    // A statement marks some 90,000 items, so a mark is small: the names
    // it needs are numbers in `words`.
    struct Mark {
        std::uint32_t page;
        std::int32_t mcid;
        std::int32_t bandPrinting;
        std::int32_t table;
        std::int32_t column;
        std::uint32_t name;     // the item's name
        std::uint32_t readsOn;  // the name it reads on from; 0 for none
        std::uint32_t language; // 0 for the document's
        StructureRole role;
        double top;
        double left;

        Key readingKey() const { return {bandPrinting, top, left}; }
    };
    // Marks of one element, by their index in `marks`, in reading order.
    using Marks = std::span<const std::uint32_t>;

    std::uint32_t word(const QString& text);
    std::size_t markedPage(ObjectRef page);
    void putInReadingOrder(std::vector<std::uint32_t>& indices) const;
    std::vector<std::pair<StructureRole, std::vector<std::uint32_t>>> paragraphs() const;
    std::vector<std::uint32_t> cellsByTable() const;
    ObjectRef element(StructureRole role, Marks parts, ObjectRef parent);
    ObjectRef tableElement(Marks cells, ObjectRef parent);
    static std::string elementText(std::string_view tag, ObjectRef parent, std::string_view kids);

    PdfFile& file;
    ObjectRef columnHeader; // a column heading's attributes
    std::vector<MarkedPage> pages;
    std::map<ObjectRef, std::size_t> pageIndex;
    std::deque<Mark> marks; // grows without moving what it holds
    std::vector<QString> words{QString()};
    std::map<QString, std::uint32_t> wordIndex{{QString(), 0}};
};

std::uint32_t PdfStructure::State::word(const QString& text) {
    const auto [found, added] = wordIndex.try_emplace(text, static_cast<std::uint32_t>(words.size()));
    if (added) words.push_back(text);
    return found->second;
}

std::size_t PdfStructure::State::markedPage(ObjectRef page) {
    const auto [found, added] = pageIndex.try_emplace(page, pages.size());
    if (added) pages.push_back({page, {}});
    return found->second;
}

void PdfStructure::State::putInReadingOrder(std::vector<std::uint32_t>& indices) const {
    std::stable_sort(indices.begin(), indices.end(), [this](std::uint32_t a, std::uint32_t b) {
        return marks[a].readingKey() < marks[b].readingKey();
    });
}

// Headings and paragraphs: an item starts its own, or reads on in the one its
// `readsOn` element started in the same band printing.
std::vector<std::pair<StructureRole, std::vector<std::uint32_t>>> PdfStructure::State::paragraphs() const {
    std::map<std::pair<int, QString>, std::pair<StructureRole, std::vector<std::uint32_t>>> byLead;
    for (const Mark& mark : marks)
        if (!isCell(mark.role))
            byLead.try_emplace({mark.bandPrinting, words[mark.name]}, mark.role, std::vector<std::uint32_t>{});
    for (std::uint32_t index = 0; index < marks.size(); ++index) {
        const Mark& mark = marks[index];
        if (isCell(mark.role)) continue;
        auto lead = byLead.find({mark.bandPrinting, words[mark.readsOn]});
        if (mark.readsOn == 0 || lead == byLead.end()) lead = byLead.find({mark.bandPrinting, words[mark.name]});
        lead->second.second.push_back(index);
    }
    std::vector<std::pair<StructureRole, std::vector<std::uint32_t>>> parts;
    for (auto& [lead, part] : byLead) {
        if (part.second.empty()) continue;
        putInReadingOrder(part.second);
        parts.push_back(std::move(part));
    }
    return parts;
}

// Every cell's mark, by table, row (its band printing) and column, and each
// cell's marks in reading order.
std::vector<std::uint32_t> PdfStructure::State::cellsByTable() const {
    std::vector<std::uint32_t> cells;
    for (std::uint32_t index = 0; index < marks.size(); ++index)
        if (isCell(marks[index].role)) cells.push_back(index);
    std::stable_sort(cells.begin(), cells.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Mark& x = marks[a];
        const Mark& y = marks[b];
        return std::tuple(x.table, x.bandPrinting, x.column, x.readingKey()) <
               std::tuple(y.table, y.bandPrinting, y.column, y.readingKey());
    });
    return cells;
}

namespace {

// The end of the run of marks from `from` on that are alike in `same`.
template <class Same>
std::span<const std::uint32_t>::iterator runEnd(std::span<const std::uint32_t> marks,
                                                std::span<const std::uint32_t>::iterator from, Same same) {
    return std::find_if_not(from, marks.end(), [&](std::uint32_t index) { return same(*from, index); });
}

} // namespace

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
ObjectRef PdfStructure::State::element(StructureRole role, Marks parts, ObjectRef parent) {
    const ObjectRef element = file.reserve();
    const Mark& first = marks[parts.front()];
    MarkedPage& page = pages[first.page];
    std::string kids = parts.size() == 1 ? " " : "[";
    for (const std::uint32_t index : parts) {
        const Mark& mark = marks[index];
        if (kids.size() > 1) kids += ' ';
        kids += pdfInteger(mark.mcid);
        page.elements[static_cast<std::size_t>(mark.mcid)] = element;
    }
    if (parts.size() > 1) kids += ']';
    std::string text = elementText(tagOf(role), parent, kids);
    text += "/Pg ";
    text += pdfReference(page.page);
    if (first.language != 0) text += "/Lang" + pdfTextString(words[first.language]);
    if (role == StructureRole::TableHeaderCell) {
        if (!columnHeader.isSet()) columnHeader = file.add("<</O/Table/Scope/Column>>");
        text += "/A " + pdfReference(columnHeader);
    }
    file.put(element, text + ">>");
    return element;
}

// A table over its cells' marks, as cellsByTable() orders them.
ObjectRef PdfStructure::State::tableElement(Marks cells, ObjectRef parent) {
    const ObjectRef element = file.reserve();
    std::vector<ObjectRef> rows;
    for (auto row = cells.begin(); row != cells.end();) {
        const auto rowEnd =
            runEnd(cells, row, [this](auto a, auto b) { return marks[a].bandPrinting == marks[b].bandPrinting; });
        const ObjectRef rowElement = file.reserve();
        std::vector<ObjectRef> kids;
        for (auto cell = row; cell != rowEnd;) {
            const auto cellEnd =
                runEnd(Marks(row, rowEnd), cell, [this](auto a, auto b) { return marks[a].column == marks[b].column; });
            kids.push_back(this->element(marks[*cell].role, Marks(cell, cellEnd), rowElement));
            cell = cellEnd;
        }
        file.put(rowElement, elementText("TR", element, pdfReferenceArray(kids)) + ">>");
        rows.push_back(rowElement);
        row = rowEnd;
    }
    file.put(element, elementText("Table", parent, pdfReferenceArray(rows)) + ">>");
    return element;
}

PdfStructure::PdfStructure(PdfFile& file) : state_(std::make_unique<State>(file)) {}
PdfStructure::~PdfStructure() = default;

std::string PdfStructure::open(const PageItem& item, ObjectRef page) {
    if (!isRead(item)) return "/Artifact BMC\n";
    State& state = *state_;
    const std::size_t pageNumber = state.markedPage(page);
    std::vector<ObjectRef>& elements = state.pages[pageNumber].elements;
    const int mcid = static_cast<int>(elements.size());
    elements.emplace_back();
    const Structure& structure = item.structure;
    const bool cell = isCell(structure.role);
    // A cell is found by its table and column; a heading or paragraph by its name.
    state.marks.push_back({static_cast<std::uint32_t>(pageNumber), mcid, item.bandPrinting, structure.table,
                           structure.column, cell ? 0 : state.word(item.name), cell ? 0 : state.word(structure.readsOn),
                           item.language.isEmpty() ? 0 : state.word(item.language), structure.role, item.box.top,
                           item.box.left});
    return "/" + tagOf(structure.role) + " <</MCID " + std::to_string(mcid) + ">> BDC\n";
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
    std::vector<std::pair<State::Key, std::function<ObjectRef()>>> children;
    const auto paragraphs = state.paragraphs();
    for (const auto& [role, parts] : paragraphs) {
        const StructureRole partRole = role; // names the lambda below can capture
        const State::Marks partMarks = parts;
        children.emplace_back(state.marks[parts.front()].readingKey(), [&state, partRole, partMarks, document] {
            return state.element(partRole, partMarks, document);
        });
    }
    const std::vector<std::uint32_t> cells = state.cellsByTable();
    const State::Marks allCells = cells;
    for (auto table = allCells.begin(); table != allCells.end();) {
        const auto tableEnd =
            runEnd(allCells, table, [&state](auto a, auto b) { return state.marks[a].table == state.marks[b].table; });
        const State::Marks tableCells(table, tableEnd);
        State::Key first = state.marks[*table].readingKey();
        for (const std::uint32_t index : tableCells) {
            if (state.marks[index].bandPrinting != state.marks[*table].bandPrinting) break;
            first = std::min(first, state.marks[index].readingKey());
        }
        children.emplace_back(first,
                              [&state, tableCells, document] { return state.tableElement(tableCells, document); });
        table = tableEnd;
    }
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectRef> kids;
    kids.reserve(children.size());
    for (const auto& child : children) kids.push_back(child.second());
    file.put(document, State::elementText("Document", root, pdfReferenceArray(kids)) + ">>");

    // Which element each marked-content id of each page belongs to.
    std::string numbers = "[";
    for (std::size_t i = 0; i < state.pages.size(); ++i) {
        if (i > 0) numbers += ' ';
        numbers += pdfInteger(static_cast<long long>(i)) + ' ' +
                   pdfReference(file.add(pdfReferenceArray(state.pages[i].elements)));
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
