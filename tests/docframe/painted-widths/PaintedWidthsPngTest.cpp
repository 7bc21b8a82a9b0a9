// PNG painting against the layout's unkerned advances, at the resolutions PNG
// pages are made at: every character of every sample line must be painted
// where the layout put it, as it is when painted alone at that place. The
// same check on the lines painted with kerning on must fail, so that a
// kerning painter would be seen.

#include "PaintedSamples.h"
#include "docframe/Fonts.h"
#include "docframe/Output.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace slipforge::docframe {
namespace {

QImage paintedPng(const Page& page, int dpi) {
    QTemporaryDir dir;
    PngSink sink(dir.filePath(QStringLiteral("page")), dpi);
    sink.addPage(page);
    sink.finish();
    return QImage(sink.files().value(0)).convertToFormat(QImage::Format_RGB32);
}

QImage paintedKerned(const Page& page, const QImage& like) {
    QImage image(like.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(like.dotsPerMeterX());
    image.setDotsPerMeterY(like.dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    testing::paintKerned(painter, page);
    return image;
}

// The page with every line split into its characters, each a line of its own
// at the place the layout measured for it.
Page characterByCharacter(const Page& page) {
    Page split = page;
    for (PageItem& item : split.items) {
        const Fonts::Metrics metrics = Fonts::metrics(item.font);
        std::vector<TextLine> characters;
        for (const TextLine& line : item.lines) {
            double x = line.x;
            for (const char32_t character : line.text.toUcs4()) {
                const double advance = metrics.advanceMm(character);
                characters.push_back({QString::fromUcs4(&character, 1), x, line.baseline, advance});
                x += advance;
            }
        }
        item.lines = std::move(characters);
    }
    return split;
}

// The darkness-weighted mean column of the image's pixels in a box; none
// where the box is blank.
std::optional<double> inkCentre(const QImage& image, const QRect& box) {
    double weighted = 0;
    double total = 0;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int darkness = 255 - qGray(image.pixel(x, y));
            weighted += double(darkness) * x;
            total += darkness;
        }
    if (total == 0) return std::nullopt;
    return weighted / total;
}

struct Misplaced {
    FontSpec font;
    QString line;
    QString character;
    double offsetPixels;
};

// Every character whose ink in `painted` lies more than `tolerancePixels`
// from its ink in `reference`, the page painted character by character; each
// is looked for in the cell the layout gave it (no ink there: infinitely far).
std::vector<Misplaced> misplacedCharacters(const Page& page, const QImage& painted, const QImage& reference,
                                           double tolerancePixels) {
    const double pixelsPerMm = painted.dotsPerMeterX() / 1000.0;
    std::vector<Misplaced> misplaced;
    const Page split = characterByCharacter(page);
    for (std::size_t i = 0; i < split.items.size(); ++i) {
        const PageItem& item = split.items[i];
        const double top = Fonts::ascentMm(item.font);
        const double height = Fonts::lineHeightMm(item.font);
        for (const TextLine& character : item.lines) {
            const QRect cell(QPoint(int(std::floor(character.x * pixelsPerMm)),
                                    int(std::floor((character.baseline - top) * pixelsPerMm))),
                             QPoint(int(std::ceil((character.x + character.width) * pixelsPerMm)) - 1,
                                    int(std::ceil((character.baseline - top + height) * pixelsPerMm)) - 1));
            const std::optional<double> alone = inkCentre(reference, cell);
            if (!alone) continue; // a space
            const double offset = inkCentre(painted, cell).value_or(std::numeric_limits<double>::infinity()) - *alone;
            if (std::abs(offset) > tolerancePixels)
                misplaced.push_back({item.font, page.items[i].text, character.text, offset});
        }
    }
    return misplaced;
}

class PaintedWidthsPng : public ::testing::TestWithParam<int> {};

TEST_P(PaintedWidthsPng, CharactersArePaintedAtTheLayoutsUnkernedAdvances) {
    const int dpi = GetParam();
    const std::vector<Page> pages = testing::layOutPaintedSamples();
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages.front();
    const QImage painted = paintedPng(page, dpi);
    const QImage reference = paintedPng(characterByCharacter(page), dpi);
    ASSERT_FALSE(painted.isNull());
    ASSERT_FALSE(reference.isNull());

    // Qt places glyphs to a quarter of a pixel, so a character painted in its
    // line and alone may differ by that much; kerning moves these glyphs by
    // 0.7 px and more even at 72 dpi.
    constexpr double TolerancePixels = 0.4;
    for (const Misplaced& m : misplacedCharacters(page, painted, reference, TolerancePixels))
        ADD_FAILURE() << m.font.family.toStdString() << " " << m.font.pointSize << (m.font.bold ? " bold" : "") << " \""
                      << m.line.toStdString() << "\": " << m.character.toStdString() << " painted " << m.offsetPixels
                      << " px from its place";

    // The control: every Latin sample painted kerned must be seen misplaced
    // (the Song faces do not kern).
    const std::vector<Misplaced> kerned =
        misplacedCharacters(page, paintedKerned(page, painted), reference, TolerancePixels);
    for (const testing::PaintedSample& sample : testing::paintedSamples()) {
        if (!std::all_of(sample.text.begin(), sample.text.end(), [](QChar c) { return c.unicode() < 0x80; })) continue;
        const auto isSample = [&](const Misplaced& m) { return m.font == sample.font && m.line == sample.text; };
        EXPECT_TRUE(std::any_of(kerned.begin(), kerned.end(), isSample))
            << sample.font.family.toStdString() << " " << sample.font.pointSize << ": kerning in \""
            << sample.text.toStdString() << "\" not seen, so the check could not see it either";
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PaintedWidthsPng, ::testing::Values(72, 150, 300),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

} // namespace
} // namespace slipforge::docframe
