#pragma once

#include <QString>

namespace slipforge::docframe {

// A font as a layout names it: the Windows face name, size and weight. The
// engine maps the face name onto the fonts it ships with (see Fonts.h).
struct FontSpec {
    QString family;
    double pointSize = 9;
    bool bold = false;
    // Horizontal scale in percent (QFont::setStretch); below 100 only for a
    // line condensed to end inside the paper's printable area.
    int stretch = 100;

    bool operator==(const FontSpec&) const = default;
};

} // namespace slipforge::docframe
