#include "Fonts.h"

#include "CodePoints.h"
#include "Units.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

#include <memory>
#include <utility>
#include <vector>

namespace slipforge::docframe {

namespace {

// Advances are taken at this pixel size, where the outlines' own units come
// through unrounded, and scaled to the size asked for.
constexpr double ReferencePixels = 2048;

struct FaceMapping {
    const char16_t* faceName;
    QStringList families;
    QStringList boldFamilies;   // empty: the regular families, emboldened by Qt
    double ascentEm;
    double lineEm;
};

constexpr const char16_t* BoldSongFamily = u"Slipforge Song";

// Line heights and ascents are those of the Windows faces the layouts were
// drawn with, so line pitch and "does this line fit the box" come out as there.
const std::vector<FaceMapping>& faceMappings() {
    static const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")};
    static const QStringList boldSong = QStringList{QString::fromUtf16(BoldSongFamily)} + song;
    static const std::vector<FaceMapping> mappings{
        {u"宋体", song, boldSong, 220.0 / 256.0, 1.0},
        {u"新宋体", song, boldSong, 220.0 / 256.0, 1.0},
        {u"Times New Roman", {QStringLiteral("Liberation Serif")}, {}, 1825.0 / 2048.0, 2268.0 / 2048.0},
        {u"MS Sans Serif", {QStringLiteral("Liberation Sans")}, {}, 1854.0 / 2048.0, 2288.0 / 2048.0},
    };
    return mappings;
}

const FaceMapping* mappingFor(const QString& faceName) {
    for (const FaceMapping& mapping : faceMappings())
        if (faceName == QStringView(mapping.faceName)) return &mapping;
    return nullptr;
}

// The bold Song face is made at build time (fonts/make-bold-song.py) and
// loaded once, before the first bold Song text is measured or painted.
void loadBoldSong() {
    static const bool loaded = [] {
        // An installed program has the face beside its data; a build uses the
        // one it made. Only the link's folder is used: a program file replaced
        // by an upgrade reads "... (deleted)", and its folder is still right.
        const QString installed =
            QDir::cleanPath(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path() +
                            QStringLiteral("/" SLIPFORGE_BOLD_SONG_INSTALLED));
        const QString file = QFileInfo::exists(installed) ? installed : QStringLiteral(SLIPFORGE_BOLD_SONG_FILE);
        if (QFontDatabase::addApplicationFont(file) < 0) {
            qWarning("The bold Song face \"%s\" could not be loaded; bold Song text prints almost regular. "
                     "Rebuild Slipforge to make it.",
                     qUtf8Printable(file));
            return false;
        }
        return true;
    }();
    (void)loaded;
}

// Settings shared by painting and measuring: outlines unhinted, and neither
// kerning nor ligatures, so a line's width is the sum of its characters'.
QFont baseFont(const FontSpec& spec) {
    QFont font;
    font.setFamilies(Fonts::families(spec.family, spec.bold));
    font.setBold(spec.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double emMm(const FontSpec& spec) { return spec.pointSize * MmPerPoint; }

} // namespace

struct Fonts::Metrics::Face {
    explicit Face(const FontSpec& spec) : reference(referenceFont(spec)) {
        if (const FaceMapping* mapping = mappingFor(spec.family)) {
            ascentEm = mapping->ascentEm;
            lineEm = mapping->lineEm;
        } else {
            ascentEm = reference.ascent() / ReferencePixels;
            lineEm = (reference.ascent() + reference.descent()) / ReferencePixels;
        }
    }

    static QFont referenceFont(const FontSpec& spec) {
        QFont font = baseFont(spec);
        font.setPixelSize(static_cast<int>(ReferencePixels));
        return font;
    }

    double advanceEm(char32_t character) {
        auto found = advancesEm.constFind(character);
        if (found != advancesEm.constEnd()) return *found;
        const double advance = reference.horizontalAdvance(QString::fromUcs4(&character, 1)) / ReferencePixels;
        advancesEm.insert(character, advance);
        return advance;
    }

    QFontMetricsF reference;
    double ascentEm = 0;
    double lineEm = 0;
    QHash<char32_t, double> advancesEm;
};

QStringList Fonts::families(const QString& faceName, bool bold) {
    const FaceMapping* mapping = mappingFor(faceName);
    if (!mapping) return {faceName};
    if (!bold || mapping->boldFamilies.isEmpty()) return mapping->families;
    loadBoldSong();
    return mapping->boldFamilies;
}

QStringList Fonts::faceNames() {
    QStringList names;
    for (const FaceMapping& mapping : faceMappings()) names << QString::fromUtf16(mapping.faceName);
    return names;
}

QFont Fonts::qfont(const FontSpec& spec) {
    QFont font = baseFont(spec);
    font.setPointSizeF(spec.pointSize);
    font.setStretch(spec.stretch);
    return font;
}

Fonts::Metrics Fonts::metrics(const FontSpec& spec) {
    thread_local QHash<std::pair<QString, bool>, std::shared_ptr<Metrics::Face>> faces;
    auto& face = faces[{spec.family, spec.bold}];
    if (!face) face = std::make_shared<Metrics::Face>(spec);
    return Metrics(*face, emMm(spec), spec.stretch / 100.0);
}

Fonts::Metrics::Metrics(Face& face, double emMm, double stretch)
    : face_(&face), emMm_(emMm), advanceMmPerEm_(emMm * stretch), lineHeightMm_(face.lineEm * emMm),
      ascentMm_(face.ascentEm * emMm) {}

double Fonts::Metrics::advanceMm(char32_t character) const { return face_->advanceEm(character) * advanceMmPerEm_; }

double Fonts::Metrics::widthMm(QStringView text) const {
    double em = 0;
    forEachCodePoint(text, [&](char32_t character) { em += face_->advanceEm(character); });
    return em * advanceMmPerEm_;
}

double Fonts::boldStrokeMm(const FontSpec&) { return 0; }

double Fonts::textWidthMm(const FontSpec& spec, const QString& text) { return metrics(spec).widthMm(text); }
double Fonts::lineHeightMm(const FontSpec& spec) { return metrics(spec).lineHeightMm(); }
double Fonts::ascentMm(const FontSpec& spec) { return metrics(spec).ascentMm(); }

} // namespace slipforge::docframe
