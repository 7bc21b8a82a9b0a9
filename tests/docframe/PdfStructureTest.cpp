// The structure tree of a tagged PDF, written around pages like the
// documents' (a confirmation's labelled values, a statement's table running on
// to a second page), read back with poppler, pdfminer and MuPDF: headings,
// paragraphs and tables in reading order with the text of their marked
// content, artifacts left out, the parent tree naming every element, and qpdf
// finding the file sound. The text is a stand-in in Helvetica: fonts are the
// writer's business, the structure is this one's.

#include "tests/support/TaggedStandInPdf.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <iostream>

namespace slipforge::docframe::pdf {
namespace {

using namespace slipforge::testing;

// One item of a test page, in painting order.
struct ItemRow {
    // Kind, name and position come first because pageOf copies them into the item as they stand.
    // The box's size isn't given here: it is the same for each row.
    PageItem::Kind kind;
    const char* name;
    double left;
    double top;
    const char* text;
    // An empty {} here leaves the structure at its defaults. The band backgrounds, shapes and
    // pictures are given so, and the last test expects an artifact mark for each of them.
    Structure structure;
    // Tells one printing of a band from the next. QRSubDetail1 is painted as 3, 4 and 8, and the
    // expected outline has a TR for each of the three. The numbers run on from page 1 to page 2
    // instead of starting again.
    int bandPrinting;
    // Rows that leave this out get an empty language. Paragraphs given "en" are expected as P[en]
    // in the outline.
    const char* language = "";
};

using Kind = PageItem::Kind;
using Role = StructureRole;

// For items outside a table. readsOn names the item whose paragraph this text continues, by its
// name on the page: lblCustNameValue reads on from lblCustName, which gives the single paragraph
// "Name:ZHANG SAN".
Structure role(Role role, const char* readsOn = "") { return {role, QString::fromLatin1(readsOn), 0, 0}; }
// Items of one band printing that share a role and a column are read as one cell: "Shares" and
// "(1)" are both header cells of column 1 and come out as one TH, "Shares(1)".
Structure cell(Role role, int column) { return Structure::cell(role, 1, column); }

// Items keep the order of the rows. That order matters, since marked-content ids are handed out as
// items are painted.
Page pageOf(int number, std::initializer_list<ItemRow> rows) {
    Page page{number, {}};
    for (const ItemRow& row : rows) {
        PageItem item;
        item.kind = row.kind;
        item.name = QString::fromLatin1(row.name);
        item.box = {row.left, row.top, 30, 4.5};
        item.text = QString::fromLatin1(row.text);
        // The line sits 3.5 below the item's top, so a top of 42.28 puts it at 45.78. An empty
        // text gets no line at all, yet its item is still kept and marked: the empty Shares cell
        // of 100002 takes id 8 on page 1.
        if (!item.text.isEmpty()) item.lines = {{item.text, row.left, row.top + 3.5, 20}};
        item.structure = row.structure;
        item.bandPrinting = row.bandPrinting;
        item.language = QString::fromLatin1(row.language);
        page.items.push_back(item);
    }
    return page;
}

// A personal confirmation's page: the captions are painted before their
// values, the footer lines close it.
const std::vector<Page> ConfirmationPages{pageOf(
    1, {
           {Kind::BandBackground, "QRBand2", 5, 10, "", {}, 1},
           {Kind::Picture, "QRImage3", 5, 10, "", {}, 1},
           {Kind::BandBackground, "TitleBand1", 5, 26.93, "", {}, 2},
           {Kind::Label, "lblTitle", 5.79, 42.28, "Account information", role(Role::Heading), 2},
           {Kind::Label, "lblPrintDate", 129.09, 51.27, "Print date:", role(Role::Paragraph), 2},
           {Kind::Label, "lblFundAcco", 129.09, 57.89, "Fund account:", role(Role::Paragraph), 2},
           {Kind::Label, "lblCustName", 21.93, 78.52, "Name:", role(Role::Paragraph), 2},
           {Kind::Label, "lblCustNameValue", 48.66, 78.52, "ZHANG SAN", role(Role::Paragraph, "lblCustName"), 2},
           {Kind::Label, "lblPrintDateValue", 148.93, 51.27, "2014/12/31", role(Role::Paragraph, "lblPrintDate"), 2},
           // An empty value: the caption's paragraph reads alone.
           {Kind::Label, "lblFundAccoValue", 148.93, 57.89, "", role(Role::Paragraph, "lblFundAcco"), 2},
           {Kind::BandBackground, "QRBand1", 5, 251.81, "", {}, 3},
           {Kind::Label, "lbl1", 95.75, 254.72, "Important notice", role(Role::Subheading), 3},
           {Kind::Label, "lbl2", 9.23, 262.13, "Report any error within 7 days.", role(Role::Paragraph), 3},
           {Kind::Label, "QRLabel19", 31.19, 280.38, "Hotline: 400-000", role(Role::Artifact), 3},
       })};

// The values are painted after all three captions, but each is expected right behind its own
// caption, with no space put between them. Paragraphs stand in the order of their captions, and
// the hotline, an artifact, is absent.
const char* const ConfirmationOutline = R"outline(Document
  H1 "Account information"
  P "Print date:2014/12/31"
  P "Fund account:"
  P "Name:ZHANG SAN"
  H2 "Important notice"
  P "Report any error within 7 days."
)outline";

// A statement's table over two pages: a two-line heading cell, an empty
// cell, the heading repeated on page 2 (an artifact), then an English block
// whose value is painted before its caption.
const std::vector<Page> StatementPages{
    pageOf(1,
           {
               {Kind::BandBackground, "QRBand5", 5, 10, "", {}, 1},
               {Kind::Picture, "QRImage3", 5, 10, "", {}, 1},
               {Kind::BandBackground, "qrbndGroupHeaderBand1", 5, 26.93, "", {}, 2},
               {Kind::Label, "lblTitle", 5.79, 30.10, "Statement", role(Role::Heading), 2},
               {Kind::Label, "lblBalance", 8.17, 54.98, "1. Balances", role(Role::Subheading), 2},
               {Kind::Shape, "QRShape44", 5.79, 61.59, "", {}, 2},
               {Kind::Label, "QRLabel24", 6.59, 65.03, "Code", cell(Role::TableHeaderCell, 0), 2},
               {Kind::Shape, "QRShape51", 92.31, 61.59, "", {}, 2},
               {Kind::Label, "QRLabel38", 93.37, 62.91, "Shares", cell(Role::TableHeaderCell, 1), 2},
               {Kind::Label, "lblOne", 93.37, 67.15, "(1)", cell(Role::TableHeaderCell, 1), 2},
               {Kind::BandBackground, "QRSubDetail1", 5, 71.12, "", {}, 3},
               {Kind::Shape, "QRShape53", 5.79, 70.86, "", {}, 3},
               {Kind::DataText, "QRDBText1", 6.32, 72.18, "100001", cell(Role::TableCell, 0), 3},
               {Kind::DataText, "QRDBText5", 93.37, 72.18, "12000.00", cell(Role::TableCell, 1), 3},
               {Kind::BandBackground, "QRSubDetail1", 5, 76.41, "", {}, 4},
               {Kind::DataText, "QRDBText1", 6.32, 77.47, "100002", cell(Role::TableCell, 0), 4},
               {Kind::DataText, "QRDBText5", 93.37, 77.47, "", cell(Role::TableCell, 1), 4},
               {Kind::BandBackground, "QRBand3", 5, 241.49, "", {}, 5},
               {Kind::Picture, "QRImage1", 153.70, 242.81, "", {}, 5},
               {Kind::Label, "QRLabel19", 31.19, 280.12, "Hotline: 400-000", role(Role::Artifact), 5},
           }),
    pageOf(2,
           {
               {Kind::BandBackground, "QRBand5", 5, 10, "", {}, 6},
               {Kind::BandBackground, "QRBand4", 5, 26.93, "", {}, 7},
               {Kind::Label, "QRLabel1", 6.59, 29.84, "Code", role(Role::Artifact), 7},
               {Kind::BandBackground, "QRSubDetail1", 5, 35.66, "", {}, 8},
               {Kind::DataText, "QRDBText1", 6.32, 36.72, "100003", cell(Role::TableCell, 0), 8},
               {Kind::DataText, "QRDBText5", 93.37, 36.72, "30.00", cell(Role::TableCell, 1), 8},
               {Kind::BandBackground, "QRBand5", 5, 40.95, "", {}, 9, "en"},
               {Kind::Label, "QRLabel14", 141.26, 89.90, "ZQV Fund", role(Role::Paragraph, "QRLabel17"), 9, "en"},
               {Kind::Label, "QRLabel17", 177.77, 83.28, "Issued by:", role(Role::Paragraph), 9, "en"},
               {Kind::Label, "lbl10", 171.16, 96.51, "31 Dec 2014", role(Role::Paragraph), 9, "en"},
               {Kind::BandBackground, "QRBand3", 5, 241.49, "", {}, 10},
               {Kind::Label, "QRLabel19", 31.19, 280.12, "Hotline: 400-000", role(Role::Artifact), 10},
           }),
};

// Page 2's row 100003 continues the table of page 1 instead of starting another. The empty cell
// stays as TD "", so its row still has two cells. "ZQV Fund" is painted before "Issued by:" but
// reads after it.
const char* const StatementOutline = R"outline(Document
  H1 "Statement"
  H2 "1. Balances"
  Table
    TR
      TH /Scope /Column "Code"
      TH /Scope /Column "Shares(1)"
    TR
      TD "100001"
      TD "12000.00"
    TR
      TD "100002"
      TD ""
    TR
      TD "100003"
      TD "30.00"
  P[en] "Issued by:ZQV Fund"
  P[en] "31 Dec 2014"
)outline";

// One document and the outline expected of it. The outline is written once in full, and each
// reader's test cuts it down to what that reader reports.
struct TaggedCase {
    const char* name;
    // Only the pointer is copied with the parameter, so the pages must outlive the tests. Both
    // vectors are at namespace scope for that.
    const std::vector<Page>* pages;
    const char* outline;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages. Without it the struct would be shown as raw bytes.
void PrintTo(const TaggedCase& taggedCase, std::ostream* os) { *os << taggedCase.name; }

// GoogleTest builds a new fixture for each test, so each writes the PDF again into a directory of
// its own and no test depends on another having run.
class TaggedPdf : public ::testing::TestWithParam<TaggedCase> {
protected:
    void SetUp() override {
        // A fatal failure here also keeps the test's body from running, so no tool is started on a
        // path that was never set.
        ASSERT_TRUE(directory_.isValid());
        path_ = directory_.filePath(QStringLiteral("tagged.pdf"));
        writeTaggedPdf(*GetParam().pages, path_, StandInText::Texts);
    }

    // Removes the directory and the PDF when the fixture is destroyed, so a tool has to be done
    // with path_ before the test returns.
    QTemporaryDir directory_;
    QString path_;
};

TEST_P(TaggedPdf, QpdfFindsTheFileSound) {
    const Finished check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path_});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // This covers the file's syntax and stream encoding only. Whether the tree says the right
    // thing is left to the three tests below.
    EXPECT_TRUE(check.output.contains(QStringLiteral("No syntax or stream encoding errors")))
        << check.output.toStdString();
}

TEST_P(TaggedPdf, PopplerReadsTheTreeInReadingOrder) {
    const Finished pdfinfo = run(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), path_});
    ASSERT_EQ(pdfinfo.exitCode, 0) << pdfinfo.output.toStdString();
    // Printed on success too, so the log shows the tree as poppler gave it, before popplerOutline
    // reduces it to the outline's form.
    std::cout << GetParam().name << ", pdfinfo -struct-text:\n" << pdfinfo.output.toStdString();
    // Poppler does not show /Lang; pdfminer and MuPDF do.
    EXPECT_EQ(popplerOutline(pdfinfo.output).toStdString(),
              withoutLanguages(QString::fromUtf8(GetParam().outline)).toStdString());
}

TEST_P(TaggedPdf, PdfminerReadsTheTreeWithItsTextAndLanguages) {
    // The directory macro must expand to a string literal, because it is joined to the script's
    // name at compile time.
    const Finished outline = run(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral(SLIPFORGE_PDF_STRUCTURE_DIR "/structure-outline.py"), path_});
    ASSERT_EQ(outline.exitCode, 0) << outline.output.toStdString();
    // The one comparison against the whole outline, languages and text included. Any extra line
    // the script prints fails it.
    EXPECT_EQ(outline.output.toStdString(), GetParam().outline);
}

TEST_P(TaggedPdf, MupdfFindsEveryMarkInTheParentTree) {
    const Finished outline =
        run(QStringLiteral("mutool"),
            {QStringLiteral("run"), QStringLiteral(SLIPFORGE_PDF_STRUCTURE_DIR "/structure-outline.js"), path_});
    ASSERT_EQ(outline.exitCode, 0) << outline.output.toStdString();
    // Only what typesOnly keeps of the outline is compared here. The text is covered by the
    // poppler and pdfminer tests.
    EXPECT_EQ(outline.output.toStdString(), typesOnly(QString::fromUtf8(GetParam().outline)).toStdString());
}

// The last argument names each instance after its case, as in
// Pages/TaggedPdf.QpdfFindsTheFileSound/Statement. GoogleTest accepts only letters, digits and
// underscores in such a name, and no name twice.
INSTANTIATE_TEST_SUITE_P(Pages, TaggedPdf,
                         ::testing::Values(TaggedCase{"Confirmation", &ConfirmationPages, ConfirmationOutline},
                                           TaggedCase{"Statement", &StatementPages, StatementOutline}),
                         [](const auto& info) { return std::string(info.param.name); });

// The writer's side of the contract: every item's content is marked, as an
// artifact or with the next marked-content id of its page, and each page
// with marks gets its key in the parent tree when it ends.
TEST(PdfStructure, MarksEveryItemAndNumbersEachPagesMarksFromZero) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    PdfFile file(bytes);
    PdfStructure structure(file);
    std::vector<std::string> opened;
    std::vector<ObjectRef> pageObjects;
    std::vector<std::optional<int>> keys;
    const Page artifactsOnly = pageOf(3, {{Kind::BandBackground, "QRBand5", 5, 10, "", {}, 11}});
    std::vector<Page> pages = StatementPages;
    pages.push_back(artifactsOnly);
    for (const Page& page : pages) {
        // Only the number is taken now, because structure elements refer to their page before it
        // is written. Each number reserved here must be put before file.finish, which throws for
        // one that never was.
        pageObjects.push_back(file.reserve());
        for (const PageItem& item : page.items) {
            // Each item is opened and closed before the next, so marks never nest. The closing
            // operator is the same for artifacts and for numbered marks.
            opened.emplace_back(structure.open(item, pageObjects.back()));
            EXPECT_EQ(structure.close(item), "EMC\n");
        }
        // Called once the page's last item is closed. The next page's ids then start from 0 again.
        keys.push_back(structure.endPage(pageObjects.back()));
    }
    // Ids follow painting order, not reading order: on page 2 "ZQV Fund" takes 2 and its caption
    // 3. Artifacts use up no id, so page 1's twenty items have only the ids 0 to 8.
    const std::vector<std::string> expected{
        "/Artifact BMC\n", "/Artifact BMC\n", "/Artifact BMC\n", "/H1 <</MCID 0>> BDC\n", "/H2 <</MCID 1>> BDC\n",
        "/Artifact BMC\n", "/TH <</MCID 2>> BDC\n", "/Artifact BMC\n", "/TH <</MCID 3>> BDC\n", "/TH <</MCID 4>> BDC\n",
        "/Artifact BMC\n", "/Artifact BMC\n", "/TD <</MCID 5>> BDC\n", "/TD <</MCID 6>> BDC\n", "/Artifact BMC\n",
        "/TD <</MCID 7>> BDC\n", "/TD <</MCID 8>> BDC\n", "/Artifact BMC\n", "/Artifact BMC\n", "/Artifact BMC\n",
        // Page 2.
        "/Artifact BMC\n", "/Artifact BMC\n", "/Artifact BMC\n", "/Artifact BMC\n", "/TD <</MCID 0>> BDC\n",
        "/TD <</MCID 1>> BDC\n", "/Artifact BMC\n", "/P <</MCID 2>> BDC\n", "/P <</MCID 3>> BDC\n",
        "/P <</MCID 4>> BDC\n", "/Artifact BMC\n", "/Artifact BMC\n",
        // Page 3.
        "/Artifact BMC\n"};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(keys, (std::vector<std::optional<int>>{0, 1, std::nullopt})) << "a page without marks has no key";

    // The catalog's entries, and the file's objects as qpdf reads them.
    for (const ObjectRef page : pageObjects) file.put(page, "<</Type/Page>>");
    PdfDictionary catalog;
    catalog.set("Type", "/Catalog");
    // Adds the structure's entries to the catalog, so it must come after the last endPage and
    // before catalog.text() is taken. It also has to precede file.finish, which closes the file.
    structure.finish(catalog);
    file.finish(file.add(catalog.text()), file.add("<<>>"));
    QPDF pdf;
    // QPDF reads from this memory without copying it, so the buffer must stay unchanged for as
    // long as pdf is used.
    pdf.processMemoryFile("structure", bytes.data().constData(), std::size_t(bytes.size()));
    QPDFObjectHandle root = pdf.getRoot();
    EXPECT_EQ(root.getKey("/Lang").getUTF8Value(), "zh-CN");
    EXPECT_TRUE(root.getKey("/MarkInfo").getKey("/Marked").getBoolValue());
    EXPECT_TRUE(root.getKey("/ViewerPreferences").getKey("/DisplayDocTitle").getBoolValue());
    QPDFObjectHandle tree = root.getKey("/StructTreeRoot");
    // The two pages with marks took keys 0 and 1. The page of artifacts took none, so the next
    // free key is 2, not 3.
    EXPECT_EQ(tree.getKey("/ParentTreeNextKey").getIntValue(), 2);
    // Page 1's mark 5 is a cell of a table row, on page 1.
    QPDFObjectHandle cell = tree.getKey("/ParentTree").getKey("/Nums").getArrayItem(1).getArrayItem(5);
    // /Nums alternates keys and values, so entry 1 is the array for key 0, page 1. Its index is
    // the marked-content id, and index 5 leads to the cell of "100001".
    EXPECT_EQ(cell.getKey("/S").getName(), "/TD");
    // The cell has one mark, so /K is the bare id. An id is unique only within its page, which is
    // why /Pg is checked along with it.
    EXPECT_EQ(cell.getKey("/K").getIntValue(), 5);
    EXPECT_EQ(cell.getKey("/Pg").getObjGen(), QPDFObjGen(int(pageObjects[0].number), 0));
    EXPECT_EQ(cell.getKey("/P").getKey("/S").getName(), "/TR");
}

} // namespace
} // namespace slipforge::docframe::pdf
