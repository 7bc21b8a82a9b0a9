/*
 * Builds the JSON form of pages by walking the field lists that packing uses too. JsonFields
 * decides for each field whether it is shown and toJson() converts its value, calling back into
 * JsonFields for nested structs. PageJsonWriter sends the same page objects to a device one by
 * one: its constructor opens the array, addPage() adds to it and finish() closes it.
 */
#include "PageJson.h"

#include "PageItemFields.h"

#include <QJsonDocument>

#include <cmath>

namespace slipforge::docframe {

namespace {

// Rounds halves away from zero: 12.346 gives 12.35. Font sizes pass through here too, as toJson()
// uses it for every double.
double hundredths(double mm) { return std::round(mm * 100.0) / 100.0; }

QString name(PageItem::Kind kind) {
    switch (kind) {
    case PageItem::Kind::BandBackground: return QStringLiteral("band");
    case PageItem::Kind::Label: return QStringLiteral("label");
    case PageItem::Kind::DataText: return QStringLiteral("datatext");
    case PageItem::Kind::Shape: return QStringLiteral("shape");
    case PageItem::Kind::Picture: return QStringLiteral("picture");
    }
    return {};
}

QString name(Align alignment) {
    switch (alignment) {
    case Align::Left: return QStringLiteral("left");
    case Align::Centre: return QStringLiteral("centre");
    case Align::Right: return QStringLiteral("right");
    }
    return {};
}

// Declared ahead because JsonFields and toJson() call each other.
template <typename Value>
QJsonValue toJson(const Value& value);

// Builds one object from the listed fields (PageItemFields.h).
struct JsonFields {
    QJsonObject& object;
    bool textShown;

    template <typename Value, typename Shown>
    void operator()(const char* key, const Value& value, Shown shown) {
        // Decided at compile time, so toJson() is not instantiated for a field marked Never and
        // its type needs no JSON form.
        if constexpr (!std::is_same_v<Shown, fields::Never>) {
            if constexpr (std::is_same_v<Shown, fields::ForText>) {
                if (!textShown) return;
            } else if constexpr (!std::is_same_v<Shown, fields::Always>) {
                // The remaining marker is UnlessEqual: a stretch equal to FontSpec's default
                // leaves no key.
                if (value == shown.value) return;
            }
            const QJsonValue json = toJson(value);
            // Undefined means the key is left out, which differs from a key holding null.
            if (!json.isUndefined()) object[QLatin1String(key)] = json;
        }
    }
};

template <typename Value>
QJsonValue toJson(const Value& value) {
    if constexpr (std::is_enum_v<Value>) {
        return name(value);
    } else if constexpr (std::is_same_v<Value, double>) {
        return hundredths(value);
    } else if constexpr (std::is_same_v<Value, QColor>) {
        return value.name(QColor::HexRgb);
    } else if constexpr (fields::HasFields<const Value>) {
        QJsonObject object;
        // The flag has no effect on the nested structs, since only the page item's own list uses
        // ForText.
        fields::forEachField(value, JsonFields{object, true});
        return object;
    } else if constexpr (fields::IsVector<Value>) {
        QJsonArray array;
        for (const auto& element : value) array.append(toJson(element));
        return array;
    } else if constexpr (fields::IsPicture<Value>) {
        // An empty picture prints nothing and dumps no image.
        if (!value.image) return QJsonValue(QJsonValue::Undefined);
        return QJsonObject{
            {"width", value.image->width()}, {"height", value.image->height()}, {"rect", toJson(value.rect)}};
    } else {
        return value;
    }
}

// Items go through here rather than toJson(), which would show the text fields on shapes, pictures
// and bands as well.
QJsonObject itemToJson(const PageItem& item) {
    QJsonObject json;
    const bool text = item.kind == PageItem::Kind::Label || item.kind == PageItem::Kind::DataText;
    fields::forEachField(item, JsonFields{json, text});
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
    // The comma goes before each page but the first, so none trails the last one: three pages get
    // two commas.
    if (pages_++ > 0) device_.write(",\n");
    device_.write(QJsonDocument(pageToJson(page)).toJson(QJsonDocument::Compact));
}

// With no page added, the result is still valid JSON with an empty array.
void PageJsonWriter::finish() { device_.write("\n]}\n"); }

} // namespace slipforge::docframe
