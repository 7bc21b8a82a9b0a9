/*
 * Checks the JSON form of pages, item by item. One test lays out a small report through the
 * generator and dumps all its pages, the other dumps a single page built by hand. Both then pick
 * items out of the dump by name and compare whole objects where they can, so an unexpected key
 * fails as surely as a wrong value. Lengths are expected in hundredths of a millimetre, and keys
 * that do not apply to an item are expected to be absent.
 */
#include "GenerationFixtures.h"

#include "docframe/PageJson.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

// Returns the first item of that name. If there is none, it records a failure and returns an empty
// object, so the caller's checks fail as well but nothing crashes.
QJsonObject itemNamed(const QJsonObject& page, const QString& name) {
    for (const auto& item : page["items"].toArray())
        if (item.toObject().value("name").toString() == name) return item.toObject();
    ADD_FAILURE() << "no item " << name.toStdString();
    return {};
}

TEST(PageJson, DumpsEveryItemWithKindBoxTextLinesFontAndImage) {
    testing::FramedReport r;
    Band* title = r.addBand(BandKind::Title, QStringLiteral("title"), 30);
    title->addShape(QStringLiteral("cell"), {1.234, 2.345, 10.005, 3}, QColor(195, 203, 225));
    title->addLabel(QStringLiteral("caption"), {10, 5, 60, 5.29}, {QStringLiteral("Times New Roman"), 12, true},
                    Align::Centre, Sizing::Fixed, QStringLiteral("Units"));
    // The bitmap is 96 pixels wide, which at 96 dpi is exactly one inch; that is where the 25.4 mm
    // checked below comes from.
    r.showImage(title->addPicture(QStringLiteral("banner"), {0, 0, 200.03, 16.93}, PictureFit::CentreNatural),
                std::make_shared<const QImage>(QSize(96, 10), QImage::Format_RGB32));
    // Never given an image, so its item must come out without an "image" key.
    title->addPicture(QStringLiteral("seal"), {0, 0, 30, 30}, PictureFit::Stretch);
    auto table = testing::tableOfRows(1);
    r.addSection(0, 10, 0, table);

    const QJsonObject dump = pagesToJsonObject(testing::generatePages(r));
    const QJsonArray pages = dump["pages"].toArray();
    ASSERT_EQ(pages.size(), 1);
    const QJsonObject page = pages[0].toObject();
    EXPECT_EQ(page["number"].toInt(), 1);

    const QJsonObject band = itemNamed(page, "title");
    EXPECT_EQ(band["kind"].toString(), "band");
    EXPECT_EQ(band["background"].toString(), "#ffffff");
    EXPECT_FALSE(band.contains("text"));

    const QJsonObject cell = itemNamed(page, "cell");
    EXPECT_EQ(cell["kind"].toString(), "shape");
    EXPECT_EQ(cell["background"].toString(), "#c3cbe1");
    // The dump places boxes on the page, not in their band: 1.234 moves by 5 to 6.234 and becomes
    // 6.23, 2.345 moves by 30 and becomes 32.35. The width of 10.005 becomes 10.01.
    EXPECT_EQ(cell["box"].toObject(), (QJsonObject{{"left", 6.23}, {"top", 32.35}, {"width", 10.01}, {"height", 3}}));

    const QJsonObject caption = itemNamed(page, "caption");
    EXPECT_EQ(caption["kind"].toString(), "label");
    EXPECT_EQ(caption["text"].toString(), "Units");
    EXPECT_EQ(caption["align"].toString(), "centre");
    EXPECT_EQ(caption["font"].toObject(), (QJsonObject{{"family", "Times New Roman"}, {"size", 12}, {"bold", true}}));
    const QJsonArray lines = caption["lines"].toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]["text"].toString(), "Units");
    // The exact positions depend on font metrics, so only their rounding is checked: a value such
    // as 12.34 equals itself after rounding to hundredths, 12.345 does not.
    for (const char* key : {"x", "baseline", "width"}) {
        const double value = lines[0][key].toDouble();
        EXPECT_DOUBLE_EQ(value, std::round(value * 100) / 100) << key;
    }

    EXPECT_EQ(itemNamed(page, "value")["kind"].toString(), "datatext");
    EXPECT_EQ(itemNamed(page, "value")["text"].toString(), "r1");

    const QJsonObject banner = itemNamed(page, "banner");
    EXPECT_EQ(banner["kind"].toString(), "picture");
    EXPECT_EQ(banner["image"]["width"].toInt(), 96);
    EXPECT_EQ(banner["image"]["height"].toInt(), 10);
    EXPECT_DOUBLE_EQ(banner["image"]["rect"]["width"].toDouble(), 25.4);
    EXPECT_FALSE(itemNamed(page, "seal").contains("image"));

    // The dump must survive a round trip through its text form unchanged.
    EXPECT_EQ(QJsonDocument::fromJson(QJsonDocument(dump).toJson()).object(), dump);
}

TEST(PageJson, ShowsTheStretchOfACondensedLineOnly) {
    PageItem condensed;
    condensed.kind = PageItem::Kind::Label;
    condensed.name = QStringLiteral("QRLabel13");
    condensed.font = {QStringLiteral("Times New Roman"), 12, false, 95};
    // Copied, so that the two items differ in name and stretch alone.
    PageItem natural = condensed;
    natural.name = QStringLiteral("QRLabel14");
    natural.font.stretch = 100;

    const QJsonObject page = pageToJson(Page{1, {condensed, natural}});
    EXPECT_EQ(itemNamed(page, "QRLabel13")["font"].toObject(),
              (QJsonObject{{"family", "Times New Roman"}, {"size", 12}, {"bold", false}, {"stretch", 95}}));
    // At the normal stretch of 100 the key is left out entirely; comparing the whole object
    // catches a stray one.
    EXPECT_EQ(itemNamed(page, "QRLabel14")["font"].toObject(),
              (QJsonObject{{"family", "Times New Roman"}, {"size", 12}, {"bold", false}}));
}

} // namespace
} // namespace slipforge::docframe
