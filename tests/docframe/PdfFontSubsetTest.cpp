// The embedded fonts' subsets: every glyph the content shows is, in the
// embedded program, the face's own glyph (the same outline extents and
// advance), whether the subset numbers its glyphs afresh (TrueType, mapped
// back by the font's CIDToGIDMap) or keeps their ids (CFF).

#include "OutputFixtures.h"

#include "docframe/FontFaces.h"
#include "docframe/Output.h"
#include "docframe/pdf/PdfFontSubset.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <hb-ot.h>
#include <hb.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace slipforge::docframe::pdf {
namespace {

// "〜" is not in AR PL UMing: it comes from the next Song face, Noto Serif
// CJK, whose outlines are CFF.
const FontSpec Song{QStringLiteral("宋体"), 11, false};
const QString SongSample = QStringLiteral("兹证明截止2014年12月31日，投资者：1,234.56元");
const FontSpec Times{QStringLiteral("Times New Roman"), 12, false};
const QString TimesSample = QStringLiteral("Fund Account No. 1,234.56 AVTo WA (Ltd.)");

struct HbFont {
    explicit HbFont(const std::string& program) {
        hb_blob_t* blob =
            hb_blob_create(program.data(), unsigned(program.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        font = hb_font_create(face);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~HbFont() { hb_font_destroy(font); }
    HbFont(const HbFont&) = delete;
    HbFont& operator=(const HbFont&) = delete;
    hb_font_t* font;
};

// What makes a glyph itself: its advance and the extents of its outline.
std::string shape(hb_font_t* font, std::uint32_t glyph) {
    hb_glyph_extents_t extents{};
    if (!hb_font_get_glyph_extents(font, glyph, &extents)) return "no glyph";
    return std::to_string(hb_font_get_glyph_h_advance(font, glyph)) + " " + std::to_string(extents.x_bearing) + " " +
           std::to_string(extents.y_bearing) + " " + std::to_string(extents.width) + " " +
           std::to_string(extents.height);
}

// The glyphs `text` is drawn with, by face.
std::map<const FontFace*, std::set<std::uint32_t>> glyphsOf(FontFaces& faces, const FontSpec& font,
                                                            const QString& text) {
    std::map<const FontFace*, std::set<std::uint32_t>> glyphs;
    for (const char32_t c : text.toUcs4())
        if (c != ' ') {
            const FontFaces::Glyph glyph = faces.glyph(font, c);
            if (glyph.face && glyph.id) glyphs[glyph.face].insert(glyph.id);
        }
    return glyphs;
}

TEST(FontSubset, EveryGlyphIsTheFacesOwnInTheSubset) {
    FontFaces faces;
    std::map<const FontFace*, std::set<std::uint32_t>> glyphs =
        glyphsOf(faces, Song, SongSample + QStringLiteral("〜"));
    glyphs.merge(glyphsOf(faces, Times, TimesSample));
    std::set<FontFace::Outlines> kinds;
    for (const auto& [face, ids] : glyphs) {
        SCOPED_TRACE(face->file() + " face " + std::to_string(face->index()));
        kinds.insert(face->outlines());
        const FontSubset subset = subsetFace(*face, ids);
        // TrueType glyphs are numbered afresh, CFF ones keep their ids.
        EXPECT_EQ(subset.renumbered.empty(), face->outlines() == FontFace::Outlines::Cff);
        const std::map<std::uint32_t, std::uint32_t> renumbered(subset.renumbered.begin(), subset.renumbered.end());
        const HbFont program(subset.program);
        for (const std::uint32_t id : ids) {
            const std::uint32_t inSubset = renumbered.empty() ? id : renumbered.at(id);
            EXPECT_EQ(shape(program.font, inSubset), shape(face->hbFont(), id)) << "glyph " << id;
        }
    }
    EXPECT_EQ(kinds, (std::set{FontFace::Outlines::TrueType, FontFace::Outlines::Cff})) << "both kinds of outline";
}

std::string streamData(QPDFObjectHandle stream) {
    const std::shared_ptr<Buffer> data = stream.getStreamData();
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

QByteArray pdfOf(const Page& page) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfStreamSink sink(buffer);
    sink.addPage(page);
    sink.finish();
    return buffer.data();
}

// The written font maps each CID the content shows (the face's glyph id) to
// that glyph in its program, and no other CID to any glyph.
TEST(FontSubset, PdfMapsEachCidToTheFacesGlyph) {
    const Page page{1, {testing::textItem(SongSample, Song, 10, 20)}};
    const QByteArray bytes = pdfOf(page);
    QPDF pdf;
    pdf.processMemoryFile("written", bytes.constData(), std::size_t(bytes.size()));
    QPDFObjectHandle firstPage = pdf.getAllPages().at(0);
    QPDFObjectHandle fonts = firstPage.getKey("/Resources").getKey("/Font");
    ASSERT_EQ(fonts.getKeys().size(), 1U) << "AR PL UMing alone";
    QPDFObjectHandle cidFont = fonts.getKey(*fonts.getKeys().begin()).getKey("/DescendantFonts").getArrayItem(0);
    ASSERT_EQ(cidFont.getKey("/Subtype").getName(), "/CIDFontType2");
    ASSERT_TRUE(cidFont.getKey("/CIDToGIDMap").isStream());
    const std::string map = streamData(cidFont.getKey("/CIDToGIDMap"));
    const HbFont program(streamData(cidFont.getKey("/FontDescriptor").getKey("/FontFile2")));

    FontFaces faces;
    const auto glyphs = glyphsOf(faces, Song, SongSample);
    ASSERT_EQ(glyphs.size(), 1U);
    const auto& [face, ids] = *glyphs.begin();
    std::set<std::uint32_t> mapped;
    for (std::size_t cid = 0; cid + 1 < map.size(); cid += 2) {
        const std::uint32_t glyph = (std::uint8_t(map[cid]) << 8) | std::uint8_t(map[cid + 1]);
        if (glyph == 0) continue;
        mapped.insert(std::uint32_t(cid / 2));
        EXPECT_EQ(shape(program.font, glyph), shape(face->hbFont(), std::uint32_t(cid / 2))) << "CID " << cid / 2;
    }
    EXPECT_EQ(mapped, ids);
}

// Glyph ids are written as string bytes, and some of them are the string's
// own syntax: a parenthesis, a backslash, a carriage return. A line for each
// such byte, in a TrueType Latin face and in the Song face, of characters
// whose ids hold that byte and no other of them (so that the parentheses are
// not balanced), comes back whole from every reader.
TEST(FontSubset, GlyphIdsThatSpellStringSyntaxReadBack) {
    const std::string syntax("()\\\r", 4);
    const auto spelt = [&](std::uint32_t id) {
        std::string bytes;
        for (const char byte : {char(id >> 8), char(id & 0xFF)})
            if (syntax.find(byte) != std::string::npos && bytes.find(byte) == std::string::npos) bytes += byte;
        return bytes;
    };
    Page page{1, {}};
    std::set<char> lines;
    double baseline = 15;
    FontFaces faces;
    for (const char byte : syntax)
        for (const FontSpec& font : {Times, Song}) {
            QString line;
            for (const auto& [from, to] : {std::pair{U'!', U'~'}, std::pair{U'\u4E00', U'\u9FA5'}})
                for (char32_t c = from; c <= to && line.size() < 30; ++c) {
                    const FontFaces::Glyph glyph = faces.glyph(font, c);
                    if (glyph.face && glyph.id != 0 && spelt(glyph.id) == std::string(1, byte))
                        line += QString::fromUcs4(&c, 1);
                }
            if (line.isEmpty()) continue;
            lines.insert(byte);
            page.items.push_back(testing::textItem(line, font, 10, baseline));
            baseline += 12;
        }
    EXPECT_EQ(lines.size(), syntax.size()) << "a byte of the syntax in no glyph id: the test shows less";

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("syntax.pdf"));
    QFile file(pdf);
    const QByteArray bytes = pdfOf(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const std::pair<const char*, QString> readers[] = {
        {"poppler", testing::pdfText(pdf, 1)},
        {"MuPDF", testing::runTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", pdf, "1"})},
        {"pdfminer", testing::runTool("/usr/bin/pdf2txt", {"--maxpages", "1", pdf})}};
    for (const auto& [reader, text] : readers)
        for (const PageItem& item : page.items)
            EXPECT_TRUE(QString(text).remove(' ').remove('\n').contains(item.text))
                << reader << " read:\n"
                << text.toStdString() << "\nnot " << item.text.toStdString();
}

} // namespace
} // namespace slipforge::docframe::pdf
