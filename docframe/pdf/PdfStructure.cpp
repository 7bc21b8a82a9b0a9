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
    explicit State(QPDF& pdf) : pdf(pdf) {}

    // A page with marked content: its place in the parent tree and the
    // structure element of each of its marked-content ids, in id order.
    struct MarkedPage {
        QPDFObjectHandle page;
        std::vector<QPDFObjectHandle> elements;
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

    std::size_t markedPage(QPDFObjectHandle page);
    std::vector<Part> paragraphs() const;
    std::map<int, Table> tables() const;
    QPDFObjectHandle element(const Part& part, const QPDFObjectHandle& parent);
    QPDFObjectHandle tableElement(const Table& table, const QPDFObjectHandle& parent);
    QPDFObjectHandle newElement(const std::string& tag, const QPDFObjectHandle& parent);

    QPDF& pdf;
    std::map<std::string, QPDFObjectHandle> structureTypes; // by tag
    QPDFObjectHandle columnHeader;                          // a column heading's attributes
    std::vector<MarkedPage> pages;
    std::map<QPDFObjGen, std::size_t> pageIndex;
    std::vector<Mark> marks;
};

std::size_t PdfStructure::State::markedPage(QPDFObjectHandle page) {
    const auto [found, added] = pageIndex.try_emplace(page.getObjGen(), pages.size());
    if (added) {
        // The page's entry in the parent tree, and tab order by structure.
        page.replaceKey("/StructParents", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
        page.replaceKey("/Tabs", QPDFObjectHandle::newName("/S"));
        pages.push_back({page, {}});
    }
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
// dictionary (/Type is optional for structure elements) whose structure
// type is one shared name.
QPDFObjectHandle PdfStructure::State::newElement(const std::string& tag, const QPDFObjectHandle& parent) {
    auto& type = structureTypes[tag];
    if (!type.isInitialized()) type = QPDFObjectHandle::newName("/" + tag);
    QPDFObjectHandle element = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    element.replaceKey("/S", type);
    element.replaceKey("/P", parent);
    element.replaceKey("/K", QPDFObjectHandle::newArray());
    return element;
}

// A heading, paragraph or cell over its marks, which all lie on one page: the
// marks of one element come from one band printing.
QPDFObjectHandle PdfStructure::State::element(const Part& part, const QPDFObjectHandle& parent) {
    QPDFObjectHandle element = newElement(tagOf(part.role), parent);
    const Mark& first = *part.marks.front();
    MarkedPage& page = pages[first.page];
    element.replaceKey("/Pg", page.page);
    if (!first.language.isEmpty())
        element.replaceKey("/Lang", QPDFObjectHandle::newString(first.language.toStdString()));
    if (part.role == StructureRole::TableHeaderCell) {
        if (!columnHeader.isInitialized())
            columnHeader = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /O /Table /Scope /Column >>"));
        element.replaceKey("/A", columnHeader);
    }
    QPDFObjectHandle kids = element.getKey("/K");
    for (const Mark* mark : part.marks) {
        kids.appendItem(QPDFObjectHandle::newInteger(mark->mcid));
        page.elements[static_cast<std::size_t>(mark->mcid)] = element;
    }
    return element;
}

QPDFObjectHandle PdfStructure::State::tableElement(const Table& table, const QPDFObjectHandle& parent) {
    QPDFObjectHandle element = newElement("Table", parent);
    QPDFObjectHandle rows = element.getKey("/K");
    for (const auto& [printing, row] : table.rows) {
        QPDFObjectHandle rowElement = newElement("TR", element);
        QPDFObjectHandle cells = rowElement.getKey("/K");
        for (const auto& [column, cell] : row) cells.appendItem(this->element(cell, rowElement));
        rows.appendItem(rowElement);
    }
    return element;
}

PdfStructure::PdfStructure(QPDF& pdf) : state_(std::make_unique<State>(pdf)) {}
PdfStructure::~PdfStructure() = default;

std::string PdfStructure::open(const PageItem& item, const QPDFObjectHandle& page) {
    if (!isRead(item)) return "/Artifact BMC\n";
    const std::size_t pageNumber = state_->markedPage(page);
    std::vector<QPDFObjectHandle>& elements = state_->pages[pageNumber].elements;
    const int mcid = static_cast<int>(elements.size());
    elements.emplace_back();
    state_->marks.push_back(
        {pageNumber, mcid, item.structure, item.name, item.bandPrinting, item.language, item.box.top, item.box.left});
    return "/" + tagOf(item.structure.role) + " <</MCID " + std::to_string(mcid) + ">> BDC\n";
}

std::string PdfStructure::close(const PageItem&) { return "EMC\n"; }

void PdfStructure::finish() {
    State& state = *state_;
    QPDFObjectHandle root = state.pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    root.replaceKey("/Type", QPDFObjectHandle::newName("/StructTreeRoot"));
    QPDFObjectHandle document = state.newElement("Document", root);
    root.replaceKey("/K", QPDFObjectHandle::newArray({document}));

    // The document's headings, paragraphs and tables in reading order; a
    // table reads where the first cell of its first row does.
    using Key = decltype(std::declval<State::Mark>().readingKey());
    std::vector<std::pair<Key, std::function<QPDFObjectHandle()>>> children;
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
    QPDFObjectHandle kids = document.getKey("/K");
    for (const auto& child : children) kids.appendItem(child.second());

    // Which element each marked-content id of each page belongs to.
    QPDFObjectHandle numbers = QPDFObjectHandle::newArray();
    for (std::size_t i = 0; i < state.pages.size(); ++i) {
        numbers.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(i)));
        numbers.appendItem(state.pdf.makeIndirectObject(QPDFObjectHandle::newArray(state.pages[i].elements)));
    }
    QPDFObjectHandle parentTree = state.pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    parentTree.replaceKey("/Nums", numbers);
    root.replaceKey("/ParentTree", parentTree);
    root.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(static_cast<long long>(state.pages.size())));

    QPDFObjectHandle catalog = state.pdf.getRoot();
    catalog.replaceKey("/StructTreeRoot", root);
    catalog.replaceKey("/MarkInfo", QPDFObjectHandle::parse("<< /Marked true >>"));
    catalog.replaceKey("/Lang", QPDFObjectHandle::newString(DocumentLanguage));
    // Viewers show the document's title, not its file name.
    QPDFObjectHandle preferences = catalog.getKey("/ViewerPreferences");
    if (!preferences.isDictionary()) {
        preferences = QPDFObjectHandle::newDictionary();
        catalog.replaceKey("/ViewerPreferences", preferences);
    }
    preferences.replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));
}

} // namespace slipforge::docframe::pdf
