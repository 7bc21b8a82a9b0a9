// Every label of the five layouts must print its whole caption: a face whose
// metrics differ from the original's could push a word out of a fixed box or a
// title below its box's height, and the line would silently vanish from paper.

#include "documents/untSlipforgeGMYEZM.h"
#include "documents/untSlipforgeGRZHQRS.h"
#include "documents/untSlipforgeJGZHQRS.h"
#include "documents/untSlipforgeJJJYDZD.h"
#include "documents/untSlipforgeZHYEZM.h"
#include "tests/support/DocumentHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace slipforge::documents {
namespace {

using testing::printedText;

struct LayoutCase {
    const char* name;
    char typeCode;
    std::function<std::unique_ptr<SlipDocument>(JobContext)> make;
};

class FixedCaptions : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FixedCaptions, PrintInFullOnEveryPage) {
    const LayoutCase& layout = GetParam();
    // A job with no records: every value label is empty, so what prints are the
    // layout's own captions.
    const auto lines = testing::loadedJob(
        {QString(QChar(layout.typeCode)), QStringLiteral("0"), QStringLiteral("20140101"), QStringLiteral("20140331")});
    const auto document = layout.make(
        testing::jobContext(lines, {QStringLiteral("400-888-6688"), QStringLiteral("www.zqvfund.example")}));
    const auto pages = testing::generateDocument(*document);
    ASSERT_FALSE(pages.empty());

    int labels = 0;
    for (const auto& page : pages) {
        for (const auto& item : page.items) {
            if (item.kind != docframe::PageItem::Kind::Label || item.text.isEmpty()) continue;
            ++labels;
            EXPECT_EQ(printedText(item).remove(QLatin1Char('\n')), item.text)
                << qPrintable(item.name) << " on page " << page.number;
            EXPECT_EQ(item.lines.size(), 1u) << qPrintable(item.name) << " breaks into several lines";
        }
    }
    EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AllLayouts, FixedCaptions,
    ::testing::Values(LayoutCase{"personal_confirmation", '0',
                                 [](JobContext job) { return std::make_unique<TfrmSlipforgeGRZHQRS>(std::move(job)); }},
                      LayoutCase{"transaction_statement", '1',
                                 [](JobContext job) { return std::make_unique<TfrmSlipforgeJJJYDZD>(std::move(job)); }},
                      LayoutCase{"fund_certificate", '2',
                                 [](JobContext job) { return std::make_unique<TfrmSlipforgeGMYEZM>(std::move(job)); }},
                      LayoutCase{"plan_certificate", '3',
                                 [](JobContext job) { return std::make_unique<TfrmSlipforgeZHYEZM>(std::move(job)); }},
                      LayoutCase{
                          "institutional_confirmation", '4',
                          [](JobContext job) { return std::make_unique<TfrmSlipforgeJGZHQRS>(std::move(job)); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace slipforge::documents
