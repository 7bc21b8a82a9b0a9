#pragma once

// The texts the painted-widths checks print, laid out by the engine as a
// layout's labels are: the PDF check (PaintedWidthsPage.cpp with
// check-painted-widths.py) and the PNG one (PaintedWidthsPngTest.cpp).

#include "docframe/Band.h"
#include "docframe/Fonts.h"
#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "docframe/Report.h"

#include <QPainter>
#include <QString>

#include <vector>

namespace slipforge::testing {

struct PaintedSample {
    docframe::FontSpec font;
    QString text;
};

// Kerning pairs Liberation Serif and Liberation Sans kern by default (AV, To,
// WA, Ty, LT), alone and chained, and Chinese lines with full-width
// punctuation and a Latin pair in them; together in every size the documents
// print, since a size the PDF device cannot give in whole pixels would widen
// every advance.
inline const std::vector<PaintedSample>& paintedSamples() {
    static const std::vector<PaintedSample> samples{
        {{QStringLiteral("Times New Roman"), 12, false}, QStringLiteral("AV")},
        {{QStringLiteral("Times New Roman"), 12, false}, QStringLiteral("To")},
        {{QStringLiteral("Times New Roman"), 12, false}, QStringLiteral("WA")},
        {{QStringLiteral("Times New Roman"), 16, true}, QStringLiteral("AVAWATyLTo")},
        {{QStringLiteral("MS Sans Serif"), 12, false}, QStringLiteral("AVAWATyLTo")},
        {{QStringLiteral("宋体"), 12, false}, QStringLiteral("兹证明截止2014年12月31日，投资者AV（To）：")},
        {{QStringLiteral("宋体"), 9, false}, QStringLiteral("20230101澄川成长精选混合AVTo")},
        {{QStringLiteral("Times New Roman"), 11, false}, QStringLiteral("AVAWATyLTo")},
        {{QStringLiteral("宋体"), 14, true}, QStringLiteral("基金账户信息确认书AV")},
        {{QStringLiteral("宋体"), 18, true}, QStringLiteral("交易对账单AVTo")},
    };
    return samples;
}

// The samples as labels of one title band, 15 mm apart.
class PaintedSamplesReport : public docframe::Report {
public:
    PaintedSamplesReport() {
        using namespace docframe;
        Band* band = addBand(BandKind::Title, QStringLiteral("Samples"), 200);
        double top = 10;
        int n = 0;
        for (const PaintedSample& sample : paintedSamples()) {
            band->addLabel(QStringLiteral("sample%1").arg(++n), {10, top, 180, 10}, sample.font, Align::Left,
                           Sizing::Auto, sample.text);
            top += 15;
        }
    }
};

// The samples' pages, generated.
inline std::vector<docframe::Page> layOutPaintedSamples() {
    docframe::PageCollector pages;
    generate(PaintedSamplesReport(), pages);
    return std::move(pages.pages);
}

// The page's lines painted by Qt with kerning on, at the places the layout
// gave: a control the checks must see kerned, or they could not see kerning
// in the real painting either.
inline void paintKerned(QPainter& painter, const docframe::Page& page) {
    const double pixelsPerMm = painter.device()->logicalDpiX() / 25.4;
    for (const docframe::PageItem& item : page.items) {
        if (item.lines.empty()) continue;
        QFont font = docframe::Fonts::qfont(item.font);
        font.setKerning(true);
        font.setStyleStrategy(QFont::PreferDefault); // shaping on, so kerning applies
        painter.setFont(font);
        for (const docframe::TextLine& line : item.lines)
            painter.drawText(QPointF(line.x * pixelsPerMm, line.baseline * pixelsPerMm), line.text);
    }
}

} // namespace slipforge::testing
