// Pages kept packed by the preview come back exactly as generated.

#include "OutputFixtures.h"

#include "docframe/Generator.h"
#include "docframe/PackedPage.h"

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

// Coordinates are compared exactly, with no tolerance, so packing may not round or narrow them. A
// differing count ends only this helper; the calling test goes on.
void expectSameLines(const std::vector<TextLine>& a, const std::vector<TextLine>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].baseline, b[i].baseline);
        EXPECT_EQ(a[i].width, b[i].width);
    }
}

void expectSameRect(const RectMm& a, const RectMm& b) {
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
}

TEST(PackedPage, UnpacksToTheVeryPageThatWasPacked) {
    // Enough generated rows to supply ordinary items; the special ones are added to the first page
    // by hand.
    testing::CountingReport report(40);
    PageCollector collector;
    generate(report, collector);
    // A picture item too: pictures are shared, not copied.
    Page& first = collector.pages.front();
    PageItem picture;
    picture.kind = PageItem::Kind::Picture;
    picture.name = QStringLiteral("QRImage3");
    // Values such as 200.03 have no exact binary form, so storing them as `float` would change
    // them and fail the exact comparison.
    picture.box = {5, 10, 200.03, 16.93};
    picture.imageRect = {50.5, 11, 100.25, 15};
    picture.image = std::make_shared<const QImage>(8, 4, QImage::Format_RGB32);
    first.items.push_back(picture);
    // The same picture twice, apart from the background of the second: the items share one bitmap,
    // yet each must keep its own fields.
    first.items.push_back(picture);
    first.items.back().background = QColor(195, 203, 225);
    // A line condensed to end inside the printable area keeps its stretch.
    PageItem condensed;
    condensed.name = QStringLiteral("QRLabel13");
    condensed.font = {QStringLiteral("Times New Roman"), 12, false, 95};
    condensed.lines = {{QStringLiteral("held by the investor."), 13.2, 129.38, 190.63}};
    // Its place in the structure of a tagged PDF, which only packing carries.
    condensed.structure = {StructureRole::Paragraph, QStringLiteral("QRLabel11"), 0, 0};
    condensed.bandPrinting = 41;
    condensed.language = QStringLiteral("en");
    first.items.push_back(condensed);
    // The opposite extreme: no name, text, lines or image, so empty and null fields have to come
    // back empty, with only the structure set.
    PageItem cell;
    cell.kind = PageItem::Kind::DataText;
    cell.structure = Structure::cell(StructureRole::TableCell, 2, 7);
    first.items.push_back(cell);

    for (const Page& page : collector.pages) {
        SCOPED_TRACE(page.number);
        // The packed page is a temporary that is gone after this statement, so the unpacked one
        // must not refer into it.
        const Page unpacked = PackedPage(page).unpack();
        EXPECT_EQ(unpacked.number, page.number);
        // Fatal, because the loop indexes both lists by the same counter.
        ASSERT_EQ(unpacked.items.size(), page.items.size());
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            const PageItem& a = page.items[i];
            const PageItem& b = unpacked.items[i];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.name, b.name);
            expectSameRect(a.box, b.box);
            EXPECT_EQ(a.background, b.background);
            EXPECT_EQ(a.font, b.font);
            EXPECT_EQ(a.alignment, b.alignment);
            EXPECT_EQ(a.text, b.text);
            expectSameLines(a.lines, b.lines);
            // Compares pointers, not pixels: an equal copy of the bitmap would fail, since
            // unpacking has to hand back the very image that was packed.
            EXPECT_EQ(a.image, b.image);
            expectSameRect(a.imageRect, b.imageRect);
            EXPECT_EQ(a.structure, b.structure);
            EXPECT_EQ(a.bandPrinting, b.bandPrinting);
            EXPECT_EQ(a.language, b.language);
        }
    }
}

} // namespace
} // namespace slipforge::docframe
