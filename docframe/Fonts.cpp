#include "Fonts.h"

#include "CharacterTable.h"
#include "CodePoints.h"
#include "FontFaces.h"
#include "Units.h"

#include <QFontMetricsF>
#include <QHash>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace slipforge::docframe {

namespace {

// Qt measures a face no font file could be found for, and the ascent of a
// face without a mapping, at this pixel size, where the outlines' own units
// come through unrounded; the result is scaled to the size asked for.
constexpr double ReferencePixels = 2048;

struct FaceMapping {
    const char16_t* faceName;
    QStringList families;
    bool hasBold; // false: bold is the regular outlines, stroked (Fonts::boldStrokeMm)
    double ascentEm;
    double lineEm;
};

// The width of the stroke around bold Song glyphs, in ems. A fiftieth of an
// em gives bold Song about 1.5 times the ink of regular at 300 dpi at every
// size the documents print (FontsTest measures it): plainly bold beside
// regular, while the dense characters of the 9-point table headings (额, 确)
// stay open, which twice the width begins to fill in.
constexpr double BoldStrokeEm = 1.0 / 50;

// Line heights and ascents are those of the Windows faces the layouts were
// drawn with, so line pitch and "does this line fit the box" come out as there.
const std::vector<FaceMapping>& faceMappings() {
    static const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")};
    static const std::vector<FaceMapping> mappings{
        {u"宋体", song, false, 220.0 / 256.0, 1.0},
        {u"新宋体", song, false, 220.0 / 256.0, 1.0},
        {u"Times New Roman", {QStringLiteral("Liberation Serif")}, true, 1825.0 / 2048.0, 2268.0 / 2048.0},
        {u"MS Sans Serif", {QStringLiteral("Liberation Sans")}, true, 1854.0 / 2048.0, 2288.0 / 2048.0},
    };
    return mappings;
}

const FaceMapping* mappingFor(const QString& faceName) {
    for (const FaceMapping& mapping : faceMappings())
        if (faceName == QStringView(mapping.faceName)) return &mapping;
    return nullptr;
}

// Bold of a face without a bold of its own is drawn with the regular outlines,
// stroked; asking Qt for bold there would embolden them a second time.
bool strokedBold(const FontSpec& spec) {
    const FaceMapping* mapping = mappingFor(spec.family);
    return spec.bold && mapping && !mapping->hasBold;
}

// Settings shared by painting and measuring: outlines unhinted, and neither
// kerning nor ligatures, so a line's width is the sum of its characters'.
QFont baseFont(const FontSpec& spec) {
    QFont font;
    font.setFamilies(Fonts::families(spec.family));
    font.setBold(Fonts::usesBoldFace(spec));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double emMm(const FontSpec& spec) { return spec.pointSize * MmPerPoint; }

} // namespace

struct Fonts::Metrics::Face {
    explicit Face(const FontSpec& spec) : spec(spec) {
        if (const FaceMapping* mapping = mappingFor(spec.family)) {
            ascentEm = mapping->ascentEm;
            lineEm = mapping->lineEm;
        } else {
            const QFontMetricsF reference(referenceFont(spec));
            ascentEm = reference.ascent() / ReferencePixels;
            lineEm = (reference.ascent() + reference.descent()) / ReferencePixels;
        }
    }

    static QFont referenceFont(const FontSpec& spec) {
        QFont font = baseFont(spec);
        font.setPixelSize(static_cast<int>(ReferencePixels));
        return font;
    }

    // The advance of the glyph the character is drawn with, from the face
    // the PDF writer embeds it from. Read from the face's metrics, it costs a
    // process none of the start-up of Qt's font database.
    double advanceEm(char32_t character) {
        double& known = advancesEm[character];
        if (std::isnan(known)) known = measuredEm(character);
        return known;
    }

    double measuredEm(char32_t character) {
        const FontFaces::Glyph glyph = faces.glyph(spec, character);
        return glyph.face ? glyph.face->advanceEm(glyph.id)
                          : QFontMetricsF(referenceFont(spec)).horizontalAdvance(QString::fromUcs4(&character, 1)) /
                                ReferencePixels;
    }

    FontSpec spec;
    FontFaces faces;
    double ascentEm = 0;
    double lineEm = 0;
    // The advances measured so far; not a number where none is yet.
    CharacterTable<double> advancesEm{std::numeric_limits<double>::quiet_NaN()};
};

QStringList Fonts::families(const QString& faceName) {
    const FaceMapping* mapping = mappingFor(faceName);
    return mapping ? mapping->families : QStringList{faceName};
}

QStringList Fonts::faceNames() {
    QStringList names;
    for (const FaceMapping& mapping : faceMappings()) names << QString::fromUtf16(mapping.faceName);
    return names;
}

void Fonts::findFaces() {
    FontFaces faces;
    for (const FaceMapping& mapping : faceMappings())
        for (const bool bold : {false, true}) {
            const FontSpec spec{QString::fromUtf16(mapping.faceName), 9, bold, 100};
            if (!bold || usesBoldFace(spec)) faces.glyph(spec, U'0');
        }
}

QFont Fonts::qfont(const FontSpec& spec) {
    QFont font = baseFont(spec);
    font.setPointSizeF(spec.pointSize);
    font.setStretch(spec.stretch);
    return font;
}

Fonts::Metrics Fonts::metrics(const FontSpec& spec) {
    thread_local QHash<std::pair<QString, bool>, std::shared_ptr<Metrics::Face>> faces;
    // The face asked for last: the texts of a band ask for a few in turn.
    thread_local std::pair<QString, bool> lastKey;
    thread_local Metrics::Face* last = nullptr;
    const bool bold = usesBoldFace(spec);
    if (!last || lastKey.second != bold || lastKey.first != spec.family) {
        auto& face = faces[{spec.family, bold}];
        if (!face) face = std::make_shared<Metrics::Face>(spec);
        last = face.get();
        lastKey = {spec.family, bold};
    }
    return Metrics(*last, emMm(spec), spec.stretch / 100.0);
}

Fonts::Metrics::Metrics(Face& face, double emMm, double stretch)
    : face_(&face), advanceMmPerEm_(emMm * stretch), lineHeightMm_(face.lineEm * emMm),
      ascentMm_(face.ascentEm * emMm) {}

double Fonts::Metrics::advanceMm(char32_t character) const { return face_->advanceEm(character) * advanceMmPerEm_; }

double Fonts::Metrics::widthMm(QStringView text) const {
    double em = 0;
    forEachCodePoint(text, [&](char32_t character) { em += face_->advanceEm(character); });
    return em * advanceMmPerEm_;
}

bool Fonts::usesBoldFace(const FontSpec& spec) { return spec.bold && !strokedBold(spec); }

double Fonts::boldStrokeMm(const FontSpec& spec) { return strokedBold(spec) ? BoldStrokeEm * emMm(spec) : 0; }

double Fonts::textWidthMm(const FontSpec& spec, const QString& text) { return metrics(spec).widthMm(text); }
double Fonts::lineHeightMm(const FontSpec& spec) { return metrics(spec).lineHeightMm(); }
double Fonts::ascentMm(const FontSpec& spec) { return metrics(spec).ascentMm(); }

} // namespace slipforge::docframe
