#pragma once

#include "FontSpec.h"

#include <QFont>
#include <QString>

namespace slipforge::docframe {

// Maps the layouts' Windows face names onto the fonts the program ships with
// and measures text with one set of metrics for every output, so a report
// breaks into the same lines and pages on screen, on paper and in a PDF.
//   "宋体", "新宋体"    -> AR PL UMing CN (fallback Noto Serif CJK SC)
//   "Times New Roman" -> Liberation Serif
//   "MS Sans Serif"   -> Liberation Sans
// Line heights follow the original faces: 1 em for the Song faces, 2268/2048 em
// for Times New Roman.
class Fonts {
public:
    // A QFont for painting, sized in points.
    static QFont qfont(const FontSpec& spec);

    static double textWidthMm(const FontSpec& spec, const QString& text);
    static double lineHeightMm(const FontSpec& spec);
    static double ascentMm(const FontSpec& spec);
};

} // namespace slipforge::docframe
