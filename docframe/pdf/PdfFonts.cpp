#include "PdfFonts.h"

#include "../SignalFreeThread.h"
#include "PdfContent.h"
#include "PdfFontSubset.h"

#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>
#include <thread>

namespace slipforge::docframe::pdf {

namespace {

// The ToUnicode map's bfchar blocks hold at most 100 entries each.
constexpr std::size_t MappingsPerBlock = 100;

std::string hex4(unsigned value) {
    std::array<char, 8> digits{};
    std::snprintf(digits.data(), digits.size(), "%04X", value & 0xFFFF);
    return digits.data();
}

std::string utf16Hex(char32_t character) {
    if (character < 0x10000) return hex4(unsigned(character));
    const char32_t offset = character - 0x10000;
    return hex4(0xD800 + unsigned(offset >> 10)) + hex4(0xDC00 + unsigned(offset & 0x3FF));
}

// Runs of consecutive glyph ids with their whole widths: [first [w w ...] first [w ...] ...].
std::string widthsArray(const std::map<std::uint32_t, double>& widths) {
    std::string array = "[";
    bool inRun = false;
    std::uint32_t next = 0;
    for (const auto& [glyph, width] : widths) {
        if (!inRun || glyph != next) {
            if (inRun) array += "] ";
            array += pdfInteger(glyph) + " [";
            inRun = true;
        } else {
            array += ' ';
        }
        array += pdfInteger(static_cast<long long>(width));
        next = glyph + 1;
    }
    if (inRun) array += ']';
    return array + ']';
}

std::string toUnicodeMap(const std::map<std::uint32_t, char32_t>& characters) {
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto entry = characters.begin();
    while (entry != characters.end()) {
        const std::size_t count =
            std::min<std::size_t>(MappingsPerBlock, std::size_t(std::distance(entry, characters.end())));
        map += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = 0; i < count; ++i, ++entry)
            map += "<" + hex4(entry->first) + "> <" + utf16Hex(entry->second) + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// The face's box from its head table, in font units.
std::array<double, 4> fontBox(const FontFace& face) {
    hb_blob_t* head = hb_face_reference_table(face.hbFace(), HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(hb_blob_get_data(head, &length));
    std::array<double, 4> box{0, 0, 0, 0};
    constexpr unsigned BoxOffset = 36; // xMin, yMin, xMax, yMax: signed 16-bit
    if (length >= BoxOffset + 8)
        for (unsigned i = 0; i < 4; ++i)
            box[i] = static_cast<std::int16_t>((bytes[BoxOffset + 2 * i] << 8) | bytes[BoxOffset + 2 * i + 1]);
    hb_blob_destroy(head);
    return box;
}

// The CIDToGIDMap stream: for each CID from 0 to the highest, the subset's
// glyph id, two bytes big-endian; 0 for the CIDs the content never shows.
std::string cidToGlyphMap(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& renumbered) {
    std::string map(2 * (std::size_t(renumbered.back().first) + 1), '\0');
    for (const auto& [cid, glyph] : renumbered) {
        const std::size_t at = 2 * std::size_t(cid);
        map[at] = char(glyph >> 8);
        map[at + 1] = char(glyph & 0xFF);
    }
    return map;
}

double metric(const FontFace& face, hb_ot_metrics_tag_t tag, double fallback) {
    hb_position_t position = 0;
    return hb_ot_metrics_get_position(face.hbFont(), tag, &position) ? position : fallback;
}

} // namespace

// By glyph id, so that drawing a glyph looks up no tree: the W width in
// thousandths of an em (NotShown until the glyph is drawn) and the character
// it shows (0 for none).
struct PdfFonts::Embedded {
    static constexpr std::int32_t NotShown = std::numeric_limits<std::int32_t>::min();

    const FontFace* face;
    Font font;
    std::vector<std::int32_t> widths;
    std::vector<char32_t> characters;
};

// Each font's subset, made on a thread of its own while the caller writes
// the rest of the file.
struct PdfFonts::Subsetting {
    std::vector<std::set<std::uint32_t>> glyphs; // each font's shown glyphs, in the order of fonts_
    std::vector<FontSubset> subsets;             // made of them, in the same order
    std::exception_ptr failure;
    std::thread thread;
};

PdfFonts::PdfFonts(PdfFile& file) : file_(file) {}

PdfFonts::~PdfFonts() {
    if (subsetting_ && subsetting_->thread.joinable()) subsetting_->thread.join();
}

PdfFonts::Embedded& PdfFonts::embedded(const FontFace& face) {
    if (last_ && last_->face == &face) return *last_;
    Embedded*& found = byFace_[&face];
    if (!found) {
        auto font = std::make_unique<Embedded>();
        font->face = &face;
        const std::size_t glyphs = hb_face_get_glyph_count(face.hbFace());
        font->widths.assign(glyphs, Embedded::NotShown);
        font->characters.assign(glyphs, 0);
        font->font.resourceName = "F" + std::to_string(fonts_.size() + 1);
        font->font.dictionary = file_.reserve();
        found = font.get();
        fonts_.push_back(std::move(font));
    }
    last_ = found;
    return *found;
}

const PdfFonts::Font& PdfFonts::font(const FontFace& face) { return embedded(face).font; }

double PdfFonts::useGlyph(const FontFace& face, std::uint32_t glyph, char32_t character, double advance) {
    Embedded& font = embedded(face);
    if (glyph >= font.widths.size()) {
        font.widths.resize(std::size_t(glyph) + 1, Embedded::NotShown);
        font.characters.resize(std::size_t(glyph) + 1, 0);
    }
    // Glyph 0 stands for every character no face has: it maps to none of them.
    if (glyph != 0 && font.characters[glyph] == 0) font.characters[glyph] = character;
    // Whole thousandths: MuPDF, for one, reads W widths as integers.
    std::int32_t& width = font.widths[glyph];
    if (width == Embedded::NotShown) width = static_cast<std::int32_t>(std::lround(advance));
    return width;
}

std::set<std::uint32_t> PdfFonts::shownGlyphs(const Embedded& font) {
    std::set<std::uint32_t> glyphs;
    for (std::uint32_t glyph = 0; glyph < font.widths.size(); ++glyph)
        if (font.widths[glyph] != Embedded::NotShown) glyphs.insert(glyph);
    return glyphs;
}

void PdfFonts::startSubsets() {
    if (subsetting_) return;
    subsetting_ = std::make_unique<Subsetting>();
    std::vector<const FontFace*> faces;
    for (const auto& font : fonts_) {
        faces.push_back(font->face);
        subsetting_->glyphs.push_back(shownGlyphs(*font));
    }
    subsetting_->thread = signalFreeThread([state = subsetting_.get(), faces = std::move(faces)] {
        try {
            for (std::size_t i = 0; i < faces.size(); ++i)
                state->subsets.push_back(subsetFace(*faces[i], state->glyphs[i]));
        } catch (...) {
            state->failure = std::current_exception();
        }
    });
}

void PdfFonts::finish() {
    startSubsets();
    subsetting_->thread.join();
    if (subsetting_->failure) std::rethrow_exception(subsetting_->failure);
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        complete(*fonts_[i], subsetting_->glyphs[i], subsetting_->subsets[i]);
}

void PdfFonts::complete(Embedded& font, const std::set<std::uint32_t>& glyphs, const FontSubset& subset) {
    const FontFace& face = *font.face;
    std::map<std::uint32_t, double> widths;
    std::map<std::uint32_t, char32_t> characters;
    for (const std::uint32_t glyph : glyphs) {
        widths.emplace(glyph, font.widths[glyph]);
        if (font.characters[glyph] != 0) characters.emplace(glyph, font.characters[glyph]);
    }
    const std::string& program = subset.program;
    const std::string name = pdfName(subsetTag(glyphs) + "+" + postScriptName(face));

    const double perThousand = 1000.0 / hb_face_get_upem(face.hbFace());
    const std::array<double, 4> box = fontBox(face);
    const double ascent = metric(face, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, box[3]);
    const double descent = metric(face, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, box[1]);

    const bool cff = face.outlines() == FontFace::Outlines::Cff;
    PdfDictionary fontFileEntries;
    if (cff)
        fontFileEntries.set("Subtype", "/OpenType");
    else
        fontFileEntries.set("Length1", pdfInteger(static_cast<long long>(program.size())));
    const ObjectRef fontFile = file_.addStream(std::move(fontFileEntries), program);

    PdfDictionary descriptor;
    descriptor.set("Type", "/FontDescriptor")
        .set("FontName", name)
        .set("Flags", "4") // symbolic: glyphs by id, not by a standard encoding
        .set("FontBBox", pdfArray({pdfNumber(box[0] * perThousand), pdfNumber(box[1] * perThousand),
                                   pdfNumber(box[2] * perThousand), pdfNumber(box[3] * perThousand)}))
        .set("ItalicAngle", "0")
        .set("Ascent", pdfNumber(ascent * perThousand))
        .set("Descent", pdfNumber(descent * perThousand))
        .set("CapHeight", pdfNumber(metric(face, HB_OT_METRICS_TAG_CAP_HEIGHT, ascent) * perThousand))
        .set("StemV", "80")
        .set(cff ? "FontFile3" : "FontFile2", pdfReference(fontFile));

    PdfDictionary cidFont;
    cidFont.set("Type", "/Font");
    if (cff) {
        // Readers find a CFF glyph through the font's own CID for it; the
        // CID-keyed CJK faces (Adobe-Identity) number their CIDs as their
        // glyph ids, and a subset keeps every glyph's id.
        cidFont.set("Subtype", "/CIDFontType0");
    } else {
        cidFont.set("Subtype", "/CIDFontType2")
            .set("CIDToGIDMap", subset.renumbered.empty()
                                    ? std::string("/Identity")
                                    : pdfReference(file_.addStream({}, cidToGlyphMap(subset.renumbered))));
    }
    cidFont.set("BaseFont", name)
        .set("CIDSystemInfo", "<</Registry (Adobe)/Ordering (Identity)/Supplement 0>>")
        .set("FontDescriptor", pdfReference(file_.add(descriptor.text())))
        .set("W", widthsArray(widths));

    PdfDictionary type0;
    type0.set("Type", "/Font")
        .set("Subtype", "/Type0")
        .set("BaseFont", name)
        .set("Encoding", "/Identity-H")
        .set("DescendantFonts", "[" + pdfReference(file_.add(cidFont.text())) + "]")
        .set("ToUnicode", pdfReference(file_.addStream({}, toUnicodeMap(characters))));
    file_.put(font.font.dictionary, type0.text());
}

} // namespace slipforge::docframe::pdf
