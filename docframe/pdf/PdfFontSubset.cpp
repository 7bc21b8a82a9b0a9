#include "PdfFontSubset.h"

#include "../EngineError.h"

#include <QCryptographicHash>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <array>
#include <memory>

namespace slipforge::docframe::pdf {

namespace {

struct InputDeleter {
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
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
// horizontal; and the digital signature. The character map is also what
// makes subsetting a large CJK face slow: the subsetter maps all of it back.
constexpr std::array DroppedTables{
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('B', 'A', 'S', 'E'),
    HB_TAG('J', 'S', 'T', 'F'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('c', 'm', 'a', 'p'), HB_TAG('O', 'S', '/', '2'), HB_TAG('n', 'a', 'm', 'e'),
    HB_TAG('p', 'o', 's', 't'), HB_TAG('v', 'h', 'e', 'a'), HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'O', 'R', 'G')};

} // namespace

std::string subsetFace(const Face& face, const std::set<std::uint32_t>& glyphs) {
    const std::unique_ptr<hb_subset_input_t, InputDeleter> input(hb_subset_input_create_or_fail());
    if (!input) throw EngineError("The PDF writer ran out of memory subsetting a font");
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphSet, 0);
    for (const std::uint32_t glyph : glyphs) hb_set_add(glyphSet, glyph);
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : DroppedTables) hb_set_add(dropped, tag);
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    const std::unique_ptr<hb_face_t, FaceDeleter> subset(hb_subset_or_fail(face.hbFace(), input.get()));
    if (!subset)
        throw EngineError("The PDF writer could not subset the font " + face.file() + " (face " +
                          std::to_string(face.index()) + ")");
    const std::unique_ptr<hb_blob_t, BlobDeleter> blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    return {data, length};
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

std::string postScriptName(const Face& face) {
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
