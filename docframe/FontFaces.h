#pragma once

#include "CharacterTable.h"
#include "FontSpec.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct hb_face_t;
struct hb_font_t;

namespace slipforge::docframe {

// One face in a font file (a collection holds several), open for looking up
// glyphs and for subsetting.
class FontFace {
public:
    FontFace(std::string file, unsigned index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The glyph the face's character map gives `character`, 0 when it has none.
    std::uint32_t glyph(char32_t character) const;
    bool hasGlyph(char32_t character) const { return glyph(character) != 0; }
    // Which outlines the face has: TrueType (glyf) for a CIDFontType2, CFF
    // for a CIDFontType0; none (CFF2, bitmaps) cannot be embedded.
    enum class Outlines { None, TrueType, Cff };
    Outlines outlines() const { return outlines_; }
    bool usable() const;
    // A glyph's advance, in ems.
    double advanceEm(std::uint32_t glyph) const;

    const std::string& file() const { return file_; }
    unsigned index() const { return index_; }
    hb_face_t* hbFace() const { return face_; }
    hb_font_t* hbFont() const { return font_; }

private:
    std::string file_;
    unsigned index_;
    hb_face_t* face_;
    hb_font_t* font_;
    Outlines outlines_;
};

// Finds, through fontconfig, the face files a layout's font is drawn with and
// which of them draws each character: the first of Fonts::families that has
// it, then whatever face fontconfig offers for it. The layout measures each
// character in that face (Fonts) and the PDF writer draws it from there.
// What it finds is kept for the whole process (the faces open, their files
// mapped), so that a batch asks fontconfig and opens each face once, not
// once per document; one object serves one document or one measuring thread,
// and any number of them may work on different threads.
class FontFaces {
public:
    FontFaces() = default;

    struct Glyph {
        const FontFace* face = nullptr;                       // null: no face at all could be found
        std::uint32_t id = NotFound;                          // 0 when no face has the character
        static constexpr std::uint32_t NotFound = 0xFFFFFFFF; // not looked for yet
    };
    Glyph glyph(const FontSpec& spec, char32_t character);

    struct FamilyList; // the faces of one family and weight, kept for the process

private:
    const FamilyList& familyList(const FontSpec& spec);
    Glyph find(const FontSpec& spec, const FamilyList& list, char32_t character) const;

    std::map<std::pair<QString, bool>, const FamilyList*> lists_; // this document's, found once
    // Each character's glyph once found, by family list: the PDF writer asks
    // for every character it draws.
    using GlyphTable = CharacterTable<Glyph>;
    std::map<const FamilyList*, GlyphTable> tables_;
    // The list asked for last, and its table: the characters of a text ask
    // one after another.
    std::pair<QString, bool> lastKey_;
    const FamilyList* lastList_ = nullptr;
    GlyphTable* lastTable_ = nullptr;
};

} // namespace slipforge::docframe
