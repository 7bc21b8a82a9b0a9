/*
 * Resolves a font and a character to an open face and a glyph id, on two levels. A process-wide
 * catalogue, under one mutex, asks fontconfig and opens files; each FontFaces object keeps its own
 * tables in front of it, so repeats take no lock. glyph() gets the family's list first, which also
 * selects the table, and on a miss find() tries the listed faces, then the catalogue's fallback.
 * The catalogue erases nothing, so the pointers it hands out stay good.
 */
#include "FontFaces.h"

#include "Fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <mutex>

namespace slipforge::docframe {

namespace {

// Bounds the faces tried for a character no listed family has.
constexpr std::size_t MaxFallbackCharacters = 4096;

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

// A matched pattern can carry several names for one family, such as localized ones, so they are
// compared in turn until fontconfig has no nth name.
bool hasFamily(FcPattern* pattern, const QString& family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &name) == FcResultMatch; ++n)
        if (QString::fromUtf8(reinterpret_cast<const char*>(name)).compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

FontFace::FontFace(std::string file, unsigned index) : file_(std::move(file)), index_(index) {
    // A file that cannot be opened yields HarfBuzz's empty face, whose zero glyphs make usable()
    // false. The face keeps its own reference to the blob, so this one is released at once.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file_.c_str());
    face_ = blob ? hb_face_create(blob, index_) : hb_face_get_empty();
    hb_blob_destroy(blob);
    font_ = hb_font_create(face_);
    const auto hasTable = [this](hb_tag_t tag) {
        hb_blob_t* table = hb_face_reference_table(face_, tag);
        const bool present = hb_blob_get_length(table) > 0;
        hb_blob_destroy(table);
        return present;
    };
    outlines_ = hasTable(HB_TAG('g', 'l', 'y', 'f'))   ? Outlines::TrueType
                : hasTable(HB_TAG('C', 'F', 'F', ' ')) ? Outlines::Cff
                                                       : Outlines::None;
}

FontFace::~FontFace() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
}

bool FontFace::usable() const { return hb_face_get_glyph_count(face_) > 0 && outlines_ != Outlines::None; }

std::uint32_t FontFace::glyph(char32_t character) const {
    hb_codepoint_t id = 0;
    return hb_font_get_nominal_glyph(font_, character, &id) ? id : 0;
}

// The font's scale is left at HarfBuzz's default, the face's units per em, so an advance of 1024
// in a 2048-unit face gives 0.5. Setting another scale on the font would falsify this.
double FontFace::advanceEm(std::uint32_t glyph) const {
    return double(hb_font_get_glyph_h_advance(font_, glyph)) / hb_face_get_upem(face_);
}

struct FontFaces::FamilyList {
    std::vector<const FontFace*> faces;            // the families in order, those installed
    std::map<char32_t, const FontFace*> fallbacks; // characters none of them has; guarded by the catalogue
};

namespace {

// Every face and family list the process has found. Entries live as long as
// the process: the fonts installed are few, and fallbacks are bounded.
class Catalogue {
public:
    static Catalogue& instance() {
        static Catalogue catalogue;
        return catalogue;
    }

    // Map entries do not move, so the returned reference stays valid after the lock is released. A
    // list that came out empty is kept as well and not searched for again.
    const FontFaces::FamilyList& familyList(const QString& family, bool bold) {
        const std::lock_guard lock(mutex_);
        auto found = lists_.find({family, bold});
        if (found != lists_.end()) return found->second;
        FontFaces::FamilyList list;
        for (const QString& name : Fonts::families(family))
            if (const FontFace* face = match(name, bold, 0)) list.faces.push_back(face);
        return lists_.emplace(std::make_pair(family, bold), std::move(list)).first->second;
    }

    // The face fontconfig offers for a character no face of the family's
    // list has, or null.
    const FontFace* fallback(const QString& family, bool bold, char32_t character) {
        const std::lock_guard lock(mutex_);
        // at() throws for an unknown key: familyList() must have run for this family and weight,
        // as it has by the time find() gets here.
        FontFaces::FamilyList& list = lists_.at({family, bold});
        auto found = list.fallbacks.find(character);
        if (found == list.fallbacks.end()) {
            // Null answers are stored and count towards the bound too. Once it is reached, new
            // characters get null without a search, while stored ones still answer.
            if (list.fallbacks.size() >= MaxFallbackCharacters) return nullptr;
            const FontFace* face = match(Fonts::families(family).value(0), bold, character);
            // fontconfig returns its nearest match even if that lacks the character.
            if (face && !face->hasGlyph(character)) face = nullptr;
            found = list.fallbacks.emplace(character, face).first;
        }
        return found->second;
    }

private:
    const FontFace* open(const std::string& file, unsigned index) {
        // An unusable face stays in the map, so its file is not opened again.
        auto& face = faces_[{file, index}];
        if (!face) face = std::make_unique<FontFace>(file, index);
        return face->usable() ? face.get() : nullptr;
    }

    // The face fontconfig gives for `family` in the weight asked for; with a
    // character, any face that has it, the family counting for less than
    // having it.
    const FontFace* match(const QString& family, bool bold, char32_t character) {
        const Pattern pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
        if (character != 0) {
            const std::unique_ptr<FcCharSet, CharSetDeleter> characters(FcCharSetCreate());
            FcCharSetAddChar(characters.get(), character);
            FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
        }
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        const Pattern matched(FcFontMatch(nullptr, pattern.get(), &result));
        // fontconfig answers with some other font when the family is not installed; without the
        // name check that font would enter the list as if it were the family.
        if (!matched || (character == 0 && !hasFamily(matched.get(), family))) return nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(matched.get(), FC_FILE, 0, &file) != FcResultMatch) return nullptr;
        FcPatternGetInteger(matched.get(), FC_INDEX, 0, &index);
        return open(reinterpret_cast<const char*>(file), unsigned(index));
    }

    std::mutex mutex_;
    std::map<std::pair<std::string, unsigned>, std::unique_ptr<FontFace>> faces_;
    std::map<std::pair<QString, bool>, FontFaces::FamilyList> lists_;
};

} // namespace

// Size and stretch play no part in the key, and bold without a bold face shares the regular entry:
// 宋体 at 9 or 12 points, bold or not, is one list. It also points lastTable_ at that list's table,
// which glyph() relies on.
const FontFaces::FamilyList& FontFaces::familyList(const FontSpec& spec) {
    const bool bold = Fonts::usesBoldFace(spec);
    if (lastList_ && lastKey_.second == bold && lastKey_.first == spec.family) return *lastList_;
    const FamilyList*& list = lists_[{spec.family, bold}];
    if (!list) list = &Catalogue::instance().familyList(spec.family, bold);
    lastList_ = list;
    lastTable_ = &tables_.try_emplace(list, Glyph{}).first->second;
    lastKey_ = {spec.family, bold};
    return *list;
}

FontFaces::Glyph FontFaces::glyph(const FontSpec& spec, char32_t character) {
    const FamilyList& list = familyList(spec);
    Glyph& known = (*lastTable_)[character];
    if (known.id == Glyph::NotFound) known = find(spec, list, character);
    return known;
}

// The listed faces are fixed once found, so the common case takes no lock.
FontFaces::Glyph FontFaces::find(const FontSpec& spec, const FamilyList& list, char32_t character) const {
    for (const FontFace* face : list.faces)
        if (const std::uint32_t id = face->glyph(character)) return {face, id};
    if (const FontFace* face = Catalogue::instance().fallback(spec.family, Fonts::usesBoldFace(spec), character))
        return {face, face->glyph(character)};
    // Glyph 0 is the face's missing-glyph shape; with no listed face either, Fonts measures
    // through Qt instead.
    return {list.faces.empty() ? nullptr : list.faces.front(), 0};
}

} // namespace slipforge::docframe
