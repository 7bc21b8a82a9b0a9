// Every page of every example job comes back from packing as it was packed:
// the preview holds its pages packed, so anything packing drops is missing
// from what the preview shows while still printing.

#include "docframe/Generator.h"
#include "docframe/PackedPage.h"
#include "docframe/PageJson.h"
#include "job/JobLines.h"
#include "jobrun/FooterSettings.h"
#include "jobrun/JobRun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

const QDir Examples(QStringLiteral(SLIPFORGE_EXAMPLES_DIR));

std::vector<Page> examplePages(const QString& name) {
    const job::JobLines lines = job::JobLines::load(Examples.filePath(name + QStringLiteral(".job")).toStdString());
    const app::DocumentEntry* entry = app::findDocument(lines.line(1));
    if (!entry) throw std::runtime_error("no document for the example's type code");
    app::JobSettings settings;
    settings.pictureFolder = QDir(Examples.filePath(QStringLiteral("pic")));
    // The example settings, with which the golden dumps are made too.
    settings.footer = app::readFooterContacts(Examples.filePath(QStringLiteral("slipforge.ini")));
    const auto document = app::prepareDocument(*entry, lines, settings);
    PageCollector collector;
    generate(*document, collector);
    return std::move(collector.pages);
}

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class PackedRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(PackedRoundTrip, EveryPageDumpsAlikeBeforeAndAfter) {
    const std::vector<Page> pages = examplePages(QString::fromLatin1(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(ExampleJobs, PackedRoundTrip,
                         ::testing::Values("fund-balance-certificate", "institutional-confirmation",
                                           "personal-confirmation", "plan-balance-certificate",
                                           "transaction-statement"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace slipforge::docframe
