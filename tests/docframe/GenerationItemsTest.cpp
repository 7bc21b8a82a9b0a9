/*
 * Generates small framed reports and checks the finished items one by one: kind, box, colours,
 * text lines, picture placement, structure and language. Most tests look an item up by its name,
 * which must then be unique on its page. Expected places add the band's left of 5 mm and the
 * band's top to the element's own left and top. The items found are references into the page
 * vector, so each test keeps that vector in a local variable.
 */
#include "GenerationFixtures.h"

#include "docframe/Fonts.h"

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

using testing::FramedReport;
using testing::generatePages;
using testing::itemsNamed;

// In millimetres: wide enough for the rounding of sums such as 5 + 8.47, far too narrow to hide a
// layout difference.
constexpr double Near = 1e-9;

// The reference points into `page`, which must outlive it. A wrong count is reported but does not
// stop the test: with no match the caller gets a default item instead of an out-of-range access,
// with duplicates the first one.
const PageItem& only(const Page& page, const QString& name) {
    const auto found = itemsNamed(page, name);
    EXPECT_EQ(found.size(), 1u) << name.toStdString();
    static const PageItem missing;
    return found.empty() ? missing : *found[0];
}

void expectBox(const RectMm& box, double left, double top, double width, double height) {
    EXPECT_NEAR(box.left, left, Near);
    EXPECT_NEAR(box.top, top, Near);
    EXPECT_NEAR(box.width, width, Near);
    EXPECT_NEAR(box.height, height, Near);
}

// The title band of a framed report sits at 30 mm; bands start at the 5 mm margin.
TEST(GenerationItems, BandBackgroundThenEnabledElementsInLayoutOrderAtBandRelativePlaces) {
    FramedReport r;
    Band* title = r.addBand(BandKind::Title, QStringLiteral("title"), 40);
    // The negative top puts the rectangle above its band: 30 - 0.26 = 29.74 mm. The band neither
    // clips nor shifts it.
    title->addShape(QStringLiteral("cell"), {8.47, -0.26, 53.18, 6.88}, QColor(195, 203, 225));
    title
        ->addLabel(QStringLiteral("hidden"), {0, 0, 10, 5}, {QStringLiteral("宋体"), 11, false}, Align::Left,
                   Sizing::Fixed, QStringLiteral("x"))
        .disabled();
    title->addLabel(QStringLiteral("caption"), {9.53, 1.59, 51.06, 4.23}, {QStringLiteral("宋体"), 11, true},
                    Align::Left, Sizing::Fixed, QStringLiteral("基金名称"), QColor(195, 203, 225));
    const auto pages = generatePages(r);
    ASSERT_EQ(pages.size(), 1u);

    QStringList order;
    for (const PageItem& item : pages[0].items) order << item.name;
    // The disabled label leaves no item at all, and the band's background comes before its
    // elements, so they are painted over it.
    EXPECT_EQ(order, (QStringList{"ph", "title", "cell", "caption", "pf"}));

    const PageItem& band = only(pages[0], QStringLiteral("title"));
    EXPECT_EQ(band.kind, PageItem::Kind::BandBackground);
    EXPECT_EQ(band.background, QColor(Qt::white));
    expectBox(band.box, 5, 30, PageGeometry::BandWidth, 40);

    const PageItem& cell = only(pages[0], QStringLiteral("cell"));
    EXPECT_EQ(cell.kind, PageItem::Kind::Shape);
    EXPECT_EQ(cell.background, QColor(195, 203, 225));
    expectBox(cell.box, 13.47, 29.74, 53.18, 6.88);

    const PageItem& caption = only(pages[0], QStringLiteral("caption"));
    EXPECT_EQ(caption.kind, PageItem::Kind::Label);
    EXPECT_EQ(caption.background, QColor(195, 203, 225));
    EXPECT_EQ(caption.font, (FontSpec{QStringLiteral("宋体"), 11, true}));
    EXPECT_EQ(caption.text, QStringLiteral("基金名称"));
    expectBox(caption.box, 14.53, 31.59, 51.06, 4.23);
    ASSERT_EQ(caption.lines.size(), 1u);
    EXPECT_NEAR(caption.lines[0].x, 14.53, Near);
    EXPECT_NEAR(caption.lines[0].baseline, 31.59 + Fonts::ascentMm(caption.font), Near);
    // Each Chinese character is one em wide, so four at 11 pt give about 15.52 mm. The line
    // carries the measured width of its text, not the 51.06 mm of the box.
    EXPECT_NEAR(caption.lines[0].width, 4 * 11 * 25.4 / 72, Near);

    expectBox(only(pages[0], QStringLiteral("pf")).box, 5, 260, PageGeometry::BandWidth, 27);
}

TEST(GenerationItems, AutoSizedLabelIsPrintedInItsGrownBox) {
    FramedReport r;
    Band* title = r.addBand(BandKind::Title, QStringLiteral("title"), 20);
    // Right edge at 186.80 in the band; "2024年1月5日" is 6 ASCII and 3 Chinese characters at 11 pt.
    title->addLabel(QStringLiteral("date"), {157.69, 10, 29.10, 4.50}, {QStringLiteral("宋体"), 11, false},
                    Align::Right, Sizing::Auto, QStringLiteral("2024年1月5日"));
    const auto pages = generatePages(r);
    const PageItem& date = only(pages[0], QStringLiteral("date"));
    const double em = 11 * 25.4 / 72;
    // Right alignment keeps the right edge, 157.69 + 29.10 = 186.79 in the band. Six half-em and
    // three full-em characters make 6 em, about 23.28 mm, so the left edge moves to about 168.51
    // on the page; the height becomes one em.
    expectBox(date.box, 5 + 186.79 - 6 * em, 40, 6 * em, em);
    ASSERT_EQ(date.lines.size(), 1u);
    EXPECT_NEAR(date.lines[0].x + date.lines[0].width, 5 + 186.79, Near);
}

struct PictureCase {
    const char* what;
    PictureFit fit;
    QSize pixels;     // empty: no picture loaded
    RectMm imageRect; // on the page; the element's box is 45,40 50x20 there
};

// The leading :: is needed: inside slipforge::docframe a plain `testing` names the fixtures'
// namespace, not GoogleTest's.
class PicturePlacementTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PicturePlacementTest, PictureIsPlacedAsItsFitSays) {
    const PictureCase& c = GetParam();
    FramedReport r;
    Band* title = r.addBand(BandKind::Title, QStringLiteral("title"), 40);
    const Picture* picture = title->addPicture(QStringLiteral("seal"), {40, 10, 50, 20}, c.fit);
    // A default QSize counts as empty, so that case hands the fill-in a null image for the
    // picture.
    const auto image = c.pixels.isEmpty() ? nullptr : std::make_shared<const QImage>(c.pixels, QImage::Format_RGB32);
    r.showImage(picture, image);
    const auto pages = generatePages(r);
    const PageItem& item = only(pages[0], QStringLiteral("seal"));
    EXPECT_EQ(item.kind, PageItem::Kind::Picture);
    expectBox(item.box, 45, 40, 50, 20);
    // Without an image the item still appears with its kind and box; imageRect is not compared in
    // this case.
    if (c.pixels.isEmpty()) {
        EXPECT_FALSE(item.image) << c.what;
        return;
    }
    ASSERT_TRUE(item.image) << c.what;
    // Comparing addresses proves that the page holds the very image the report was given.
    EXPECT_EQ(item.image.get(), image.get()) << "shared, not copied";
    expectBox(item.imageRect, c.imageRect.left, c.imageRect.top, c.imageRect.width, c.imageRect.height);
}

// Natural size is pixels / 96 * 25.4: 96x48 gives 25.4 x 12.7 mm, placed at 45 + (50 - 25.4) / 2 =
// 57.3 and 40 + (20 - 12.7) / 2 = 43.65. For 384x96 the same sum goes negative, 45 + (50 - 101.6)
// / 2 = 19.2, and the picture starts left of its box.
INSTANTIATE_TEST_SUITE_P(
    Fits, PicturePlacementTest,
    ::testing::Values(
        PictureCase{"stretched fills the box", PictureFit::Stretch, {7, 300}, {45, 40, 50, 20}},
        PictureCase{"natural size at 96 dpi, centred", PictureFit::CentreNatural, {96, 48}, {57.3, 43.65, 25.4, 12.7}},
        PictureCase{"larger than the box: centred, overhanging (the painter clips)",
                    PictureFit::CentreNatural,
                    {384, 96},
                    {19.2, 37.3, 101.6, 25.4}},
        PictureCase{"empty: item without image", PictureFit::CentreNatural, {}, {}}));

// What a tagged PDF needs rides on the items: the element's structure, the
// band printing they come from, counted through the pages, and the band's language.
TEST(GenerationItems, ItemsCarryTheirStructureTheirBandPrintingAndTheirBandsLanguage) {
    FramedReport r;
    Band* header = r.addBand(BandKind::GroupHeader, QStringLiteral("gh"), 10);
    header->setLanguage(QStringLiteral("en"));
    // After the 10 mm header, two rows of 100 mm reach 240; the 20 mm left push the third row to
    // page 2.
    SubDetailBand* rows = r.addSubDetail(QStringLiteral("row"), 100, header, nullptr);
    rows->addShape(QStringLiteral("cell"), {1, 0, 30, 100});
    rows->addDataText(QStringLiteral("value"), {2, 1, 28, 4}, FramedReport::ValueFont, Align::Left, "c_col1")
        .structure(Structure::cell(StructureRole::TableCell, 1, 0));
    r.showRows(rows, std::make_shared<testing::NumberedRows>(3, QStringLiteral("Row ")));
    const auto pages = generatePages(r);
    ASSERT_EQ(pages.size(), 2u);

    // Page 1: ph, gh, two rows, pf; page 2: ph, the third row, pf.
    const std::vector<std::vector<int>> printings{{1, 2, 3, 3, 3, 4, 4, 4, 5}, {6, 7, 7, 7, 8}};
    // A row's background, rectangle and text share one number. Numbers follow the order of
    // printing: the third row gets 7, after the first page's footer and the second page's header,
    // and counting does not restart on a new page.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::vector<int> found;
        for (const PageItem& item : pages[p].items) found.push_back(item.bandPrinting);
        EXPECT_EQ(found, printings[p]) << "page " << p + 1;
    }
    for (const Page& page : pages) {
        for (const PageItem& item : page.items) {
            SCOPED_TRACE(item.name.toStdString());
            EXPECT_EQ(item.language, item.name == QLatin1String("gh") ? QStringLiteral("en") : QString());
            // Structure belongs to the single element it was set on; the rectangle in the same
            // band and the band backgrounds keep the default.
            const Structure expected =
                item.name == QLatin1String("value") ? Structure::cell(StructureRole::TableCell, 1, 0) : Structure{};
            EXPECT_EQ(item.structure, expected);
        }
    }
}

} // namespace
} // namespace slipforge::docframe
