#pragma once

#include <QChar>
#include <QStringView>

namespace slipforge::docframe {

// Calls `visit` with each Unicode code point of `text`; a lone surrogate is
// passed on as it stands.
template <class Visit>
void forEachCodePoint(QStringView text, Visit&& visit) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            visit(char32_t{unit});
        }
    }
}

} // namespace slipforge::docframe
