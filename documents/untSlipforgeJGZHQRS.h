#pragma once

#include "AccountConfirmation.h"
#include "SlipDocument.h"

#include <vector>

namespace slipforge::documents {

// Institutional account information confirmation (type code "4"): one page
// that tells an institutional investor what is registered for its fund account.
class TfrmSlipforgeJGZHQRS : public SlipDocument {
public:
    explicit TfrmSlipforgeJGZHQRS(JobContext job);

    docframe::Band* QRBand2;
    docframe::Band* TitleBand1;
    docframe::Label* lblTitle;
    docframe::Label* lblPrintDate;
    docframe::Label* lblFundAcco;
    docframe::Label* lblFundAccoEx;
    docframe::Label* lblCustName;
    docframe::Label* lblIDType;
    docframe::Label* lblIDNo;
    docframe::Label* lblBankAccoName;
    docframe::Label* lblBankAcco;
    docframe::Label* lblNetNo;
    docframe::Label* lblAddress;
    docframe::Label* lblPhone;
    docframe::Label* lblFaxNo;
    docframe::Label* lblFundAccoExValue;
    docframe::Label* lblCustNameValue;
    docframe::Label* lblIDTypeValue;
    docframe::Label* lblIDNoValue;
    docframe::Label* lblBankAccoNameValue;
    docframe::Label* lblBankAccoValue;
    docframe::Label* lblNetNoValue;
    docframe::Label* lblAddressValue;
    docframe::Label* lblPhoneValue;
    docframe::Label* lblFaxNoValue;
    docframe::Label* lblPrintDateValue;
    docframe::Label* lblFundAccoValue;
    docframe::Label* lblLawName;
    docframe::Label* lblReceiver;
    docframe::Label* lblLawNameValue;
    docframe::Label* lblReceiverValue;
    docframe::Band* QRBand1;

    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport);

private:
    std::vector<FieldValue> fieldValues_;
};

} // namespace slipforge::documents
