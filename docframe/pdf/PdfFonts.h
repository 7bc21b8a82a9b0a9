#pragma once

#include "../FontFaces.h"
#include "PdfFile.h"
#include "PdfFontSubset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace slipforge::docframe::pdf {

// The fonts of one document: each face embedded once, as a subset of the
// glyphs painted with it, in a Type 0 font (Identity-H, so content streams
// show glyph ids) over a CIDFontType2 (TrueType outlines) or CIDFontType0
// (CFF, as OpenType) whose W array gives each glyph the advance the layout
// measured, and with a ToUnicode map so that readers and screen readers get
// the characters back.
class PdfFonts {
public:
    explicit PdfFonts(PdfFile& file);
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    struct Font {
        std::string resourceName; // "F1", ... in order of first use
        ObjectRef dictionary;     // written by finish()
    };
    // The font for `face`, made on its first use.
    const Font& font(const FontFace& face);

    // Records that `glyph` of `face` shows `character` with an advance of
    // `advance` thousandths of an em; returns the advance the font's W array
    // gives the glyph: the first one recorded for it, rounded to a whole
    // thousandth. The content stream makes up the difference.
    double useGlyph(const FontFace& face, std::uint32_t glyph, char32_t character, double advance);

    // Begins making every font's subset on another thread: the subsetter
    // takes milliseconds a face, which the caller spends writing the rest of
    // the file. No glyph may be used after it.
    void startSubsets();
    // Embeds every font's subset (starting them if startSubsets() did not)
    // and completes its dictionaries. Throws EngineError.
    void finish();

private:
    struct Embedded;
    struct Subsetting;
    Embedded& embedded(const FontFace& face);
    static std::set<std::uint32_t> shownGlyphs(const Embedded& font);
    void complete(Embedded& font, const std::set<std::uint32_t>& glyphs, const FontSubset& subset);

    PdfFile& file_;
    std::vector<std::unique_ptr<Embedded>> fonts_; // in order of first use
    std::map<const FontFace*, Embedded*> byFace_;
    Embedded* last_ = nullptr; // the font asked for last: a text's glyphs ask in turn
    std::unique_ptr<Subsetting> subsetting_;
};

} // namespace slipforge::docframe::pdf
