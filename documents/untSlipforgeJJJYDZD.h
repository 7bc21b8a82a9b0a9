#pragma once

#include "SlipDocument.h"
#include "job/DetailTable.h"

#include <memory>

namespace slipforge::documents {

// The fund transaction statement (交易对账单), document type "1": a mailing
// block and statement header on page 1, then the balances at the end of the
// period (records of type "2") and the transactions of the period (records of
// type "3"), each table running over as many pages as it needs.
class TfrmSlipforgeJJJYDZD : public SlipDocument {
public:
    TfrmSlipforgeJJJYDZD();

    // The fill-in, run at the start of every generation.
    void QuickRepBeforePrint(bool& printReport);
    // Runs after a generation sent to the printer: releases its two tables.
    void QuickRepAfterPrint();
    // The transaction heading repeats on a page only while transactions remain.
    void QRBand4BeforePrint(docframe::Band& band, bool& printBand);

    // Bands, in the order they print.
    docframe::Band* QRBand5 = nullptr;                // page header: the banner
    docframe::Band* TitleBand1 = nullptr;             // mailing block
    docframe::Band* qrbndGroupHeaderBand1 = nullptr;  // statement header, section one title and heading
    docframe::SubDetailBand* QRSubDetail1 = nullptr;  // one balance row
    docframe::Band* GroupFooterBand1 = nullptr;       // closing rule of the balances
    docframe::Band* QRBand1 = nullptr;                // section two title and heading
    docframe::SubDetailBand* QRSubDetail2 = nullptr;  // one transaction row
    docframe::Band* QRBand2 = nullptr;                // closing rule of the transactions
    docframe::Band* QRBand4 = nullptr;                // transaction heading on later pages
    docframe::Band* QRBand3 = nullptr;                // page footer: seal and footer lines

    // Elements the fill-in and job control work with.
    docframe::Picture* QRImage3 = nullptr;  // banner, "JJJYPH.bmp"
    docframe::Picture* QRImage1 = nullptr;  // seal, "JJJYDZD.bmp"

    docframe::Label* lblZipCodeEx = nullptr;
    docframe::Label* lblAddressEx = nullptr;
    docframe::Label* lblNameEx = nullptr;
    docframe::Label* lblCustNameEx = nullptr;
    docframe::Label* lblBillDateEx = nullptr;
    docframe::Label* lblPrintDateEx = nullptr;
    docframe::Label* lblFundAcco1 = nullptr;
    docframe::Label* lblFundAcco2 = nullptr;
    docframe::Label* lblFundAcco3 = nullptr;
    docframe::Label* lblBalance = nullptr;
    docframe::Label* lblDetail = nullptr;

    docframe::DataText* QRDBText1 = nullptr;
    docframe::DataText* QRDBText2 = nullptr;
    docframe::DataText* QRDBText3 = nullptr;
    docframe::DataText* QRDBText4 = nullptr;
    docframe::DataText* QRDBText5 = nullptr;
    docframe::DataText* QRDBText6 = nullptr;
    docframe::DataText* QRDBText7 = nullptr;
    docframe::DataText* QRDBText8 = nullptr;
    docframe::DataText* QRDBText9 = nullptr;
    docframe::DataText* QRDBText10 = nullptr;
    docframe::DataText* QRDBText11 = nullptr;
    docframe::DataText* QRDBText12 = nullptr;
    docframe::DataText* QRDBText13 = nullptr;
    docframe::DataText* QRDBText14 = nullptr;
    docframe::DataText* QRDBText15 = nullptr;
    docframe::DataText* QRDBText16 = nullptr;
    docframe::DataText* QRDBText19 = nullptr;

    // The current generation's tables; null before the first fill-in and
    // after a release.
    const job::DetailTable* balanceTable() const { return mdtTemp2.get(); }
    const job::DetailTable* transactionTable() const { return mdtTemp3.get(); }

private:
    void layOutMailingBlock();
    void layOutStatementHeader();
    void layOutBalanceRows();
    void layOutTransactionHeading();
    void layOutTransactionRows();
    void layOutColumnHeader();
    void layOutPageFooter();

    void fillSectionTitles();
    void fillHeaderFields();
    void fillFundAccounts(const std::string& accounts);
    void loadAndBindTables();
    void bindTables(job::DetailTable* balances, job::DetailTable* transactions);

    std::unique_ptr<job::DetailTable> mdtTemp2;  // balances, records of type "2"
    std::unique_ptr<job::DetailTable> mdtTemp3;  // transactions, records of type "3"
    bool sectionTitlesFilled_ = false;
};

} // namespace slipforge::documents
