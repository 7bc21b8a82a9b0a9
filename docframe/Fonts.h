#pragma once

#include "FontSpec.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace slipforge::docframe {

// Maps the layouts' Windows face names onto the fonts the program ships with
// and measures text with one set of metrics for every output, so a report
// breaks into the same lines and pages on screen, on paper and in a PDF.
//   "宋体", "新宋体"    -> AR PL UMing CN (fallback Noto Serif CJK SC); these
//                        have no bold: bold is the same outlines, stroked
//                        (boldStrokeMm), at the same advances
//   "Times New Roman" -> Liberation Serif (bold: Liberation Serif Bold)
//   "MS Sans Serif"   -> Liberation Sans (bold: Liberation Sans Bold)
// Line heights follow the original faces: 1 em for the Song faces, 2268/2048 em
// for Times New Roman.
//
// Widths are the advances in the faces' own metrics, of the face FontFaces
// finds for each character (the one a PDF draws it with), read once per
// character and scaled, never at a device's resolution; kerning and ligatures
// are off in measuring and painting alike, as on the original system. Ascents (the baseline's distance below a line's top): 220/256 em for
// the Song faces, 1825/2048 em for Times New Roman, 1854/2048 em (line
// 2288/2048 em) for MS Sans Serif. Any other face name is used as it stands,
// with the substitute's own ascent and descent.
//
// Measurements are cached for the life of each thread that measures, so a
// generation may run on a thread of its own beside the painting one.
class Fonts {
public:
    // A QFont for painting, sized in points; bold only where the face has a
    // bold style of its own (see boldStrokeMm).
    static QFont qfont(const FontSpec& spec);
    // The installed families a layout face name is drawn with, first choice
    // first; the same for bold, which is each family's bold style or, where
    // there is none, the regular outlines stroked.
    static QStringList families(const QString& faceName);
    // Whether the font system is asked for the bold face of `spec`'s family:
    // bold text in a face that has a bold of its own. Bold in the others is
    // the regular face stroked (boldStrokeMm).
    static bool usesBoldFace(const FontSpec& spec);
    // The layout face names mapped above.
    static QStringList faceNames();
    // Finds the installed faces of every face name above, regular and bold,
    // as the first text measured in each would: fontconfig reads its
    // configuration, the faces' files are opened. Any thread may call it.
    static void findFaces();

    // The width of the outline stroke that, drawn over the filled glyphs,
    // makes bold of a face that has no bold of its own; 0 when the face has
    // one (or the text is not bold). Every painter draws bold this way, so
    // the ink is the same on paper, in a PDF and on screen and the advances
    // stay the regular face's.
    static double boldStrokeMm(const FontSpec& spec);

    static double textWidthMm(const FontSpec& spec, const QString& text);
    static double lineHeightMm(const FontSpec& spec);
    static double ascentMm(const FontSpec& spec);

    // One face at one size, for measuring many texts character by character.
    class Metrics {
    public:
        double advanceMm(char32_t character) const;
        double widthMm(QStringView text) const;
        double lineHeightMm() const { return lineHeightMm_; }
        double ascentMm() const { return ascentMm_; }

    private:
        friend class Fonts;
        struct Face;
        Metrics(Face& face, double emMm, double stretch);

        Face* face_;
        double advanceMmPerEm_; // the em, condensed by the font's stretch
        double lineHeightMm_;
        double ascentMm_;
    };
    static Metrics metrics(const FontSpec& spec);
};

} // namespace slipforge::docframe
