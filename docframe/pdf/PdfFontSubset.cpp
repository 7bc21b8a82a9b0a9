#include "PdfFontSubset.h"

#include "../EngineError.h"

#include <QCryptographicHash>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <memory>

namespace slipforge::docframe::pdf {

namespace {

struct InputDeleter {
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
struct PlanDeleter {
    void operator()(hb_subset_plan_t* plan) const { hb_subset_plan_destroy(plan); }
};
struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct BlobDeleter {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};

// Tables a PDF reader never consults for a CID font: layout, which the
// content stream has already applied; the character map, as the content
// shows glyph ids (and ToUnicode gives the characters back), with the
// tables made from it; names; vertical metrics, as every line is
// horizontal; and the digital signature.
constexpr std::array UnusedTables{
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('B', 'A', 'S', 'E'),
    HB_TAG('J', 'S', 'T', 'F'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('c', 'm', 'a', 'p'), HB_TAG('O', 'S', '/', '2'), HB_TAG('n', 'a', 'm', 'e'),
    HB_TAG('p', 'o', 's', 't'), HB_TAG('v', 'h', 'e', 'a'), HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'O', 'R', 'G')};

hb_blob_t* usedTable(hb_face_t* /*unused*/, hb_tag_t tag, void* wholeFace) {
    if (std::find(UnusedTables.begin(), UnusedTables.end(), tag) != UnusedTables.end()) return hb_blob_get_empty();
    return hb_face_reference_table(static_cast<hb_face_t*>(wholeFace), tag);
}

// The face as the subsetter sees it: without the unused tables. Told only
// to drop them, it would still read them, and it maps a whole CJK character
// map back to glyphs, which took most of a one-page document's subsetting.
std::unique_ptr<hb_face_t, FaceDeleter> withoutUnusedTables(const FontFace& face) {
    return std::unique_ptr<hb_face_t, FaceDeleter>(hb_face_create_for_tables(usedTable, face.hbFace(), nullptr));
}

} // namespace

FontSubset subsetFace(const FontFace& face, const std::set<std::uint32_t>& glyphs) {
    const std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
    if (!input) throw EngineError("The PDF writer ran out of memory subsetting a font");
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphSet, 0);
    for (const std::uint32_t glyph : glyphs) hb_set_add(glyphSet, glyph);
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : UnusedTables) hb_set_add(dropped, tag);
    const bool keepIds = face.outlines() == FontFace::Outlines::Cff;
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NOTDEF_OUTLINE |
                                               (keepIds ? HB_SUBSET_FLAGS_RETAIN_GIDS : HB_SUBSET_FLAGS_DEFAULT));

    const auto source = withoutUnusedTables(face);
    const std::unique_ptr<hb_subset_plan_t, PlanDeleter> plan(hb_subset_plan_create_or_fail(source.get(), input.get()));
    const std::unique_ptr<hb_face_t, FaceDeleter> subset(plan ? hb_subset_plan_execute_or_fail(plan.get()) : nullptr);
    if (!subset)
        throw EngineError("The PDF writer could not subset the font " + face.file() + " (face " +
                          std::to_string(face.index()) + ")");
    const std::unique_ptr<hb_blob_t, BlobDeleter> blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);

    FontSubset result{std::string(data, length), {}};
    if (!keepIds) {
        const hb_map_t* newIds = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
        for (const std::uint32_t glyph : glyphs) {
            const hb_codepoint_t newId = hb_map_get(newIds, glyph);
            // A glyph the face lacks (an id beyond it) is drawn as glyph 0.
            if (newId != HB_MAP_VALUE_INVALID) result.renumbered.emplace_back(glyph, newId);
        }
    }
    return result;
}

std::string subsetTag(const std::set<std::uint32_t>& glyphs) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const std::uint32_t glyph : glyphs) {
        const std::array<char, 4> bytes{char(glyph >> 24), char(glyph >> 16), char(glyph >> 8), char(glyph)};
        digest.addData(QByteArrayView(bytes.data(), bytes.size()));
    }
    const QByteArray hash = digest.result();
    std::string tag;
    for (int i = 0; i < 6; ++i) tag += char('A' + static_cast<unsigned char>(hash[i]) % 26);
    return tag;
}

std::string postScriptName(const FontFace& face) {
    std::array<char, 128> buffer{};
    unsigned length = buffer.size();
    hb_ot_name_get_utf8(face.hbFace(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, buffer.data());
    std::string name;
    for (unsigned i = 0; i < length && buffer[i] != 0; ++i) {
        const char c = buffer[i];
        // PostScript names are printable ASCII; a PDF name would need the rest escaped.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            name += c;
    }
    return name.empty() ? "Embedded" : name;
}

} // namespace slipforge::docframe::pdf
