#pragma once

#include "Page.h"

#include <QJsonArray>
#include <QJsonObject>

#include <vector>

namespace slipforge::docframe {

// The generated pages as JSON for tools and tests: each item with its name,
// kind, box in millimetres on the page, text, lines and font.
QJsonObject pageToJson(const Page& page);
QJsonArray pagesToJson(const std::vector<Page>& pages);

} // namespace slipforge::docframe
