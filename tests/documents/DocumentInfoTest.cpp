// What each document tells a PDF reader about itself, on the example jobs:
// every generation names the customer in its own information, and the
// document keeps describing itself as laid out, so a second generation
// names the customer once, not twice.

#include "tests/support/ExamplePages.h"

#include <gtest/gtest.h>

#include <vector>

namespace slipforge::docframe {
namespace {

using slipforge::testing::ExampleDocument;

// Keeps the information each generation begins with.
class InfoRecorder : public PageSink {
public:
    void begin(const DocumentInfo& info) override { infos.push_back(info); }
    void addPage(Page) override {}

    std::vector<DocumentInfo> infos;
};

struct ExpectedInfo {
    const char* job;
    const char* title;    // the document's own
    const char* customer; // as the example job names the customer
    const char* author;
    const char* subject;
};

void PrintTo(const ExpectedInfo& expected, std::ostream* os) { *os << expected.job; }

class ExampleInfo : public ::testing::TestWithParam<ExpectedInfo> {};

TEST_P(ExampleInfo, EachGenerationNamesTheCustomerAndTheDocumentStaysAsItDescribesItself) {
    const ExpectedInfo& expected = GetParam();
    const ExampleDocument example(expected.job);
    InfoRecorder sink;
    generate(example.document(), sink);
    generate(example.document(), sink);

    const QString title = QString::fromUtf8(expected.title);
    const QString customer = QString::fromUtf8(expected.customer);
    const DocumentInfo own{title, QString::fromUtf8(expected.author), QString::fromUtf8(expected.subject)};
    DocumentInfo named = own;
    named.title += QStringLiteral(" — ") + customer;
    EXPECT_EQ(example.document().info().title.toStdString(), title.toStdString());
    EXPECT_EQ(example.document().info(), own);
    ASSERT_EQ(sink.infos.size(), 2u);
    for (const DocumentInfo& info : sink.infos) {
        EXPECT_EQ(info.title.toStdString(), named.title.toStdString());
        EXPECT_EQ(info, named);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ExampleJobs, ExampleInfo,
    ::testing::Values(
        // job                                      own title             customer                author                      subject
        ExpectedInfo{"fund-balance-certificate",   "基金账户余额证明",   "陈思远",               "澄川基金管理有限公司",     "基金账户余额证明"},
        ExpectedInfo{"institutional-confirmation", "基金账户信息确认书", "恒泰资产管理有限公司", "澄川基金",                 "机构基金账户信息确认书"},
        ExpectedInfo{"personal-confirmation",      "基金账户信息确认书", "张明华",               "澄川基金",                 "个人基金账户信息确认书"},
        ExpectedInfo{"plan-balance-certificate",   "账户余额证明",       "刘婉清",               "澄川财富资产管理有限公司", "资产管理计划账户余额证明"},
        ExpectedInfo{"transaction-statement",      "交易对账单",         "李明华",               "澄川基金",                 "基金交易对账单"}),
    [](const auto& info) { return slipforge::testing::exampleTestName(info.param.job); });
// clang-format on

} // namespace
} // namespace slipforge::docframe
