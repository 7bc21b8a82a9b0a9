#pragma once

#include "SlipDocument.h"

namespace slipforge::documents {

// The fund transaction statement (交易对账单), document type "1": a mailing
// block and statement header on page 1, then the balances at the end of the
// period (records of type "2") and the transactions of the period (records of
// type "3"), each table running over as many pages as it needs.
class TfrmSlipforgeJJJYDZD : public SlipDocument {
public:
    explicit TfrmSlipforgeJJJYDZD(JobContext job);

    // The fill-in, run at the start of every generation.
    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport) const;
    // The transaction heading repeats on a page only while transactions remain.
    void QRBand4BeforePrint(const docframe::Band& band, const docframe::Fill& fill, bool& printBand) const;

    // Bands, in the order they print.
    const docframe::Band* QRBand5 = nullptr;               // page header: the banner
    const docframe::Band* TitleBand1 = nullptr;            // mailing block
    const docframe::Band* qrbndGroupHeaderBand1 = nullptr; // statement header, section one title and heading
    const docframe::SubDetailBand* QRSubDetail1 = nullptr; // one balance row
    const docframe::Band* GroupFooterBand1 = nullptr;      // closing rule of the balances
    const docframe::Band* QRBand1 = nullptr;               // section two title and heading
    const docframe::SubDetailBand* QRSubDetail2 = nullptr; // one transaction row
    const docframe::Band* QRBand2 = nullptr;               // closing rule of the transactions
    const docframe::Band* QRBand4 = nullptr;               // transaction heading on later pages
    const docframe::Band* QRBand3 = nullptr;               // page footer: seal and footer lines

    // Elements the fill-in works with.
    const docframe::Label* lblZipCodeEx = nullptr;
    const docframe::Label* lblAddressEx = nullptr;
    const docframe::Label* lblNameEx = nullptr;
    const docframe::Label* lblCustNameEx = nullptr;
    const docframe::Label* lblBillDateEx = nullptr;
    const docframe::Label* lblPrintDateEx = nullptr;
    const docframe::Label* lblFundAcco1 = nullptr;
    const docframe::Label* lblFundAcco2 = nullptr;
    const docframe::Label* lblFundAcco3 = nullptr;
    const docframe::Label* lblBalance = nullptr;
    const docframe::Label* lblDetail = nullptr;

private:
    void layOutMailingBlock();
    void layOutStatementHeader();
    void layOutTransactionHeading();
    void layOutColumnHeader();
    void layOutPageFooter();

    void fillPeriod(docframe::Fill& fill) const;
    void fillHeaderFields(docframe::Fill& fill) const;
    void fillFundAccounts(docframe::Fill& fill, const std::string& accounts) const;
    void loadTables(docframe::Fill& fill) const;
};

} // namespace slipforge::documents
