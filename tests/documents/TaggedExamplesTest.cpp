// The example jobs' pages as a tagged PDF, read back by poppler: the
// structure tree their layouts give, in reading order. Items show their names
// in place of their texts, which the stand-in's Helvetica cannot show.

#include "ExamplePages.h"
#include "tests/support/TaggedStandInPdf.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace slipforge::testing {
namespace {

QString popplerTree(const char* job) {
    QTemporaryDir directory;
    if (!directory.isValid()) return QStringLiteral("no temporary folder");
    const QString path = directory.filePath(QStringLiteral("tagged.pdf"));
    writeTaggedPdf(examplePages(job), path, StandInText::Names);
    const Finished check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (check.exitCode != 0) return check.output;
    const Finished pdfinfo = run(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), path});
    std::cout << job << ", pdfinfo -struct-text:\n" << pdfinfo.output.toStdString();
    return popplerOutline(pdfinfo.output);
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
    std::vector<std::vector<int>> cellsPerRow;   // by table, a row's count of cells
    QStringList firstRows;                       // each table's heading row and first row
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

} // namespace
} // namespace slipforge::testing
