#pragma once

#include "Page.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>

#include <vector>

namespace slipforge::docframe {

// The generated pages as JSON for tools and tests. Tools and document tests
// read this form; extend it, never change it:
//   {"pages": [{"number": n, "items": [item, ...]}, ...]}
//   item: {"name", "kind": "band|label|datatext|shape|picture",
//          "box": {"left", "top", "width", "height"}, "background": "#rrggbb",
//          label and datatext only: "text", "lines": [{"text", "x", "baseline", "width"}],
//                                   "font": {"family", "size", "bold", "stretch" (percent,
//                                   only when not 100)}, "align": "left|centre|right",
//          picture with an image only: "image": {"width", "height" (pixels), "rect": {...}}}
// Lengths are paper millimetres, font sizes points, both rounded to hundredths.
QJsonObject pageToJson(const Page& page);
QJsonArray pagesToJson(const std::vector<Page>& pages);
// The whole dump: {"pages": pagesToJson(pages)}.
QJsonObject pagesToJsonObject(const std::vector<Page>& pages);

// Writes the whole dump onto a device one page at a time, so that memory does
// not grow with the page count. The device must be open for writing and
// outlive the sink; whether every byte arrived is for the device to tell.
class PageJsonWriter : public PageSink {
public:
    explicit PageJsonWriter(QIODevice& device);
    void addPage(Page page) override;
    // Closes the dump; a dump without finish() is not valid JSON.
    void finish();

private:
    QIODevice& device_;
    int pages_ = 0;
};

} // namespace slipforge::docframe
