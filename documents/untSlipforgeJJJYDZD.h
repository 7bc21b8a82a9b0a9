#pragma once

#include "SlipDocument.h"
#include "job/WrappingBox.h"

namespace slipforge::documents {

// The fund transaction statement (交易对账单), document type "1": a mailing
// block and statement header on page 1, then the balances at the end of the
// period (records of type "2") and the transactions of the period (records of
// type "3"), each table running over as many pages as it needs.
class TfrmSlipforgeJJJYDZD : public SlipDocument {
public:
    explicit TfrmSlipforgeJJJYDZD(JobContext job);

    // The fill-in, run at the start of every generation.
    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport);
    // The transaction heading repeats on a page only while transactions remain.
    void QRBand4BeforePrint(const docframe::Band& band, const docframe::Fill& fill, bool& printBand);

    // Bands, in the order they print.
    docframe::Band* QRBand5 = nullptr;               // page header: the banner
    docframe::Band* TitleBand1 = nullptr;            // mailing block
    docframe::Band* qrbndGroupHeaderBand1 = nullptr; // statement header, section one title and heading
    docframe::SubDetailBand* QRSubDetail1 = nullptr; // one balance row
    docframe::Band* GroupFooterBand1 = nullptr;      // closing rule of the balances
    docframe::Band* QRBand1 = nullptr;               // section two title and heading
    docframe::SubDetailBand* QRSubDetail2 = nullptr; // one transaction row
    docframe::Band* QRBand2 = nullptr;               // closing rule of the transactions
    docframe::Band* QRBand4 = nullptr;               // transaction heading on later pages
    docframe::Band* QRBand3 = nullptr;               // page footer: seal and footer lines

    // Elements the fill-in works with.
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

private:
    void layOutMailingBlock();
    void layOutStatementHeader();
    void layOutTransactionHeading();
    void layOutColumnHeader();
    void layOutPageFooter();

    void fillPeriod(docframe::Fill& fill) const;
    void fillHeaderFields(docframe::Fill& fill);
    void fillFundAccounts(docframe::Fill& fill, const std::string& accounts);
    void loadTables(docframe::Fill& fill) const;

    // Breaks the fund accounts list at its design width, one account a line.
    job::WrappingBox mmoFundAcco;
};

} // namespace slipforge::documents
