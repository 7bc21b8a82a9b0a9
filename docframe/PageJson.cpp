#include "PageJson.h"

#include <QJsonDocument>

#include <cmath>

namespace slipforge::docframe {

namespace {

double hundredths(double mm) { return std::round(mm * 100.0) / 100.0; }

QString kindName(PageItem::Kind kind) {
    switch (kind) {
    case PageItem::Kind::BandBackground: return QStringLiteral("band");
    case PageItem::Kind::Label: return QStringLiteral("label");
    case PageItem::Kind::DataText: return QStringLiteral("datatext");
    case PageItem::Kind::Shape: return QStringLiteral("shape");
    case PageItem::Kind::Picture: return QStringLiteral("picture");
    }
    return {};
}

QString alignmentName(Align alignment) {
    switch (alignment) {
    case Align::Left: return QStringLiteral("left");
    case Align::Centre: return QStringLiteral("centre");
    case Align::Right: return QStringLiteral("right");
    }
    return {};
}

QJsonObject rectToJson(const RectMm& rect) {
    return {{"left", hundredths(rect.left)},
            {"top", hundredths(rect.top)},
            {"width", hundredths(rect.width)},
            {"height", hundredths(rect.height)}};
}

QJsonArray linesToJson(const std::vector<TextLine>& lines) {
    QJsonArray array;
    for (const TextLine& line : lines)
        array.append(QJsonObject{{"text", line.text},
                                 {"x", hundredths(line.x)},
                                 {"baseline", hundredths(line.baseline)},
                                 {"width", hundredths(line.width)}});
    return array;
}

QJsonObject itemToJson(const PageItem& item) {
    QJsonObject json{{"name", item.name},
                     {"kind", kindName(item.kind)},
                     {"box", rectToJson(item.box)},
                     {"background", item.background.name(QColor::HexRgb)}};
    if (item.kind == PageItem::Kind::Label || item.kind == PageItem::Kind::DataText) {
        json["text"] = item.text;
        json["lines"] = linesToJson(item.lines);
        QJsonObject font{{"family", item.font.family}, {"size", item.font.pointSize}, {"bold", item.font.bold}};
        // Only a condensed line has a stretch, so the dumps of lines that fit stay as they were.
        if (item.font.stretch != 100) font["stretch"] = item.font.stretch;
        json["font"] = font;
        json["align"] = alignmentName(item.alignment);
    }
    if (item.image)
        json["image"] = QJsonObject{{"width", item.image->width()},
                                    {"height", item.image->height()},
                                    {"rect", rectToJson(item.imageRect)}};
    return json;
}

} // namespace

QJsonObject pageToJson(const Page& page) {
    QJsonArray items;
    for (const PageItem& item : page.items) items.append(itemToJson(item));
    return {{"number", page.number}, {"items", items}};
}

QJsonArray pagesToJson(const std::vector<Page>& pages) {
    QJsonArray array;
    for (const Page& page : pages) array.append(pageToJson(page));
    return array;
}

QJsonObject pagesToJsonObject(const std::vector<Page>& pages) { return {{"pages", pagesToJson(pages)}}; }

// The same document pagesToJsonObject() gives, laid out as an array of one
// compact page object a line.
PageJsonWriter::PageJsonWriter(QIODevice& device) : device_(device) { device_.write("{\"pages\": [\n"); }

void PageJsonWriter::addPage(Page page) {
    if (pages_++ > 0) device_.write(",\n");
    device_.write(QJsonDocument(pageToJson(page)).toJson(QJsonDocument::Compact));
}

void PageJsonWriter::finish() { device_.write("\n]}\n"); }

} // namespace slipforge::docframe
