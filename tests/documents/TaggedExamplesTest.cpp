// The example jobs' pages as a tagged PDF, read back by poppler, pdfminer and
// MuPDF: the structure tree their layouts give, in reading order. Items show their names
// in place of their texts, which the stand-in's Helvetica cannot show.

#include "tests/support/ExamplePages.h"
#include "tests/support/TaggedStandInPdf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace slipforge::testing {
namespace {

enum class Reader { Poppler, Pdfminer, Mupdf };

// The example's structure tree as `reader` reads it, in the outline form of
// TaggedStandInPdf.h (MuPDF's with types only); a reader's failure gives its
// message instead.
QString structureTree(const char* job, Reader reader) {
    QTemporaryDir directory;
    if (!directory.isValid()) return QStringLiteral("no temporary folder");
    const QString path = directory.filePath(QStringLiteral("tagged.pdf"));
    writeTaggedPdf(examplePages(job), path, StandInText::Names);
    const Finished check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (check.exitCode != 0) return check.output;
    switch (reader) {
    case Reader::Pdfminer:
        return run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(SLIPFORGE_PDF_STRUCTURE_DIR "/structure-outline.py"), path})
            .output;
    case Reader::Mupdf:
        return run(QStringLiteral("mutool"),
                   {QStringLiteral("run"), QStringLiteral(SLIPFORGE_PDF_STRUCTURE_DIR "/structure-outline.js"), path})
            .output;
    case Reader::Poppler: break;
    }
    return popplerOutline(run(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), path}).output);
}

// Poppler's tree, shown in the test's output too.
QString popplerTree(const char* job) {
    QString tree = structureTree(job, Reader::Poppler);
    std::cout << job << ", pdfinfo -struct-text in outline form:\n" << tree.toStdString();
    return tree;
}

// The outline's elements down to `depth`, a line each.
QString upToDepth(const QString& outline, qsizetype depth) {
    QStringList kept;
    for (const QString& line : outline.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if ((line.size() - line.trimmed().size()) / 2 <= depth) kept << line;
    return kept.join(QLatin1Char('\n'));
}

// Captions and values read in pairs, the top right block before the list, the
// notice after the list; the banner and the footer lines are left out.
TEST(TaggedExamples, PersonalConfirmationReadsLikeItsForm) {
    EXPECT_EQ(popplerTree("personal-confirmation").toStdString(), R"(Document
  H1 "lblTitle"
  P "lblPrintDatelblPrintDateValue"
  P "lblFundAccolblFundAccoValue"
  P "lblFundAccoExlblFundAccoExValue"
  P "lblCustNamelblCustNameValue"
  P "lblIDTypelblIDTypeValue"
  P "lblIDNolblIDNoValue"
  P "lblAgencyNolblAgencyNoValue"
  P "lblBankAccolblBankAccoValue"
  P "lblNetNolblNetNoValue"
  P "lblAddresslblAddressValue"
  P "lblPhonelblPhoneValue"
  P "lblFaxNolblFaxNoValue"
  H2 "lbl1"
  P "lbl2"
  P "lbl3"
)");
}

// The statement's two tables run over its three pages as two tables, each
// with its heading row first, one row a record and every row with all its
// columns; the heading repeated on later pages is left out.
TEST(TaggedExamples, TransactionStatementHasTwoWholeTables) {
    const QStringList lines = popplerTree("transaction-statement").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList topLevel;
    std::vector<std::vector<int>> cellsPerRow; // by table, a row's count of cells
    QStringList firstRows;                     // each table's heading row and first row
    for (const QString& line : lines) {
        const qsizetype depth = (line.size() - line.trimmed().size()) / 2;
        if (depth <= 1) topLevel << line;
        if (line.trimmed() == QLatin1String("Table")) cellsPerRow.emplace_back();
        if (depth == 2) cellsPerRow.back().push_back(0);
        if (depth == 3) ++cellsPerRow.back().back();
        if (depth == 3 && cellsPerRow.back().size() <= 2) firstRows << line.trimmed();
    }
    EXPECT_EQ(topLevel.join(QLatin1Char('\n')).toStdString(), R"(Document
  P "lblZipCodelblZipCodeEx"
  P "lblAddresslblAddressEx"
  P "lblNamelblNameEx"
  H1 "lblTitle"
  P "lblCustNamelblCustNameEx"
  P "lblPrintDatelblPrintDateEx"
  P "lblBillDatelblBillDateEx"
  P "lblFundAccolblFundAcco1lblFundAcco2"
  H2 "lblBalance"
  Table
  H2 "lblDetail"
  Table)");
    ASSERT_EQ(cellsPerRow.size(), 2u);
    // The example's 4 balances and 70 transactions, under their heading rows.
    EXPECT_EQ(cellsPerRow[0], std::vector<int>(5, 9));
    EXPECT_EQ(cellsPerRow[1], std::vector<int>(71, 8));
    EXPECT_EQ(firstRows.join(QLatin1Char(' ')).toStdString(),
              "TH /Scope /Column \"QRLabel24\" TH /Scope /Column \"QRLabel26\" TH /Scope /Column \"QRLabel28\" "
              "TH /Scope /Column \"QRLabel30\" TH /Scope /Column \"QRLabel38lblOne\" "
              "TH /Scope /Column \"QRLabel32lblTwo\" TH /Scope /Column \"QRLabel34lblThree\" "
              "TH /Scope /Column \"QRLabel40QRLabel60\" TH /Scope /Column \"QRLabel36\" "
              "TD \"QRDBText1\" TD \"QRDBText2\" TD \"QRDBText3\" TD \"QRDBText4\" TD \"QRDBText5\" "
              "TD \"QRDBText6\" TD \"QRDBText7\" TD \"QRDBText8\" TD \"QRDBText9\" "
              "TH /Scope /Column \"QRLabel43\" TH /Scope /Column \"QRLabel45\" TH /Scope /Column \"QRLabel46\" "
              "TH /Scope /Column \"QRLabel44\" TH /Scope /Column \"QRLabel50\" TH /Scope /Column \"QRLabel47\" "
              "TH /Scope /Column \"QRLabel48\" TH /Scope /Column \"QRLabel53\" "
              "TD \"QRDBText10\" TD \"QRDBText12\" TD \"QRDBText13\" TD \"QRDBText11\" TD \"QRDBText14\" "
              "TD \"QRDBText15\" TD \"QRDBText16\" TD \"QRDBText19\"");
}

// The English section reads in English, its title first although painted
// amid the column headings, "Issued by:" before the signature painted amid the
// notice; each section's holdings are a table of their own. The example's
// sentences take two lines, so their empty third labels are not read.
TEST(TaggedExamples, FundCertificateReadsBothSectionsInOrder) {
    EXPECT_EQ(upToDepth(structureTree("fund-balance-certificate", Reader::Pdfminer), 1).toStdString(),
              R"(Document
  H1 "lblTitle"
  P "lbl5"
  P "lbl6lbl7"
  Table
  P "lbl1lbl2"
  P "lbl3"
  P "lbl4"
  P "lbl8"
  H1[en] "QRLabel8"
  P[en] "QRLabel1"
  P[en] "QRLabel2QRLabel3"
  Table
  P[en] "QRLabel11QRLabel12QRLabel13"
  P[en] "QRLabel15QRLabel16"
  P[en] "QRLabel17QRLabel14"
  P[en] "lbl10")");
}

// The three readers read one and the same tree from every example, and MuPDF
// finds each mark's element in the parent tree.
class ExampleTree : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleTree, IsTheSameForEveryReader) {
    const QString pdfminer = structureTree(GetParam(), Reader::Pdfminer);
    EXPECT_TRUE(pdfminer.startsWith(QStringLiteral("Document\n"))) << pdfminer.toStdString();
    EXPECT_EQ(structureTree(GetParam(), Reader::Poppler).toStdString(), withoutLanguages(pdfminer).toStdString());
    EXPECT_EQ(structureTree(GetParam(), Reader::Mupdf).toStdString(), typesOnly(pdfminer).toStdString());
}

INSTANTIATE_TEST_SUITE_P(ExampleJobs, ExampleTree, ::testing::ValuesIn(ExampleJobs),
                         [](const auto& info) { return exampleTestName(info.param); });

} // namespace
} // namespace slipforge::testing
