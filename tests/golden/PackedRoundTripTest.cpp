// Every page of every example job comes back from packing as it was packed:
// the preview holds its pages packed, so anything packing drops is missing
// from what the preview shows while still printing.

#include "tests/support/ExamplePages.h"

#include "docframe/PackedPage.h"
#include "docframe/PageJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <string>

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class PackedRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(PackedRoundTrip, EveryPageDumpsAlikeBeforeAndAfter) {
    const std::vector<Page> pages = testing::examplePages(GetParam());
    ASSERT_FALSE(pages.empty());
    for (const Page& page : pages) {
        SCOPED_TRACE(page.number);
        const QJsonObject before = pageToJson(page);
        const QJsonObject after = pageToJson(PackedPage(page).unpack());
        EXPECT_EQ(after.value(QStringLiteral("number")), before.value(QStringLiteral("number")));
        const QJsonArray itemsBefore = before.value(QStringLiteral("items")).toArray();
        const QJsonArray itemsAfter = after.value(QStringLiteral("items")).toArray();
        ASSERT_EQ(itemsAfter.size(), itemsBefore.size());
        // Item by item, as compact text, so that a difference names its item.
        for (qsizetype i = 0; i < itemsBefore.size(); ++i)
            EXPECT_EQ(compact(itemsAfter[i].toObject()), compact(itemsBefore[i].toObject()));
    }
}

INSTANTIATE_TEST_SUITE_P(ExampleJobs, PackedRoundTrip, ::testing::ValuesIn(testing::ExampleJobs),
                         [](const auto& info) { return testing::exampleTestName(info.param); });

} // namespace
} // namespace slipforge::docframe
