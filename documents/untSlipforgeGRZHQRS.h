#pragma once

#include "AccountConfirmation.h"
#include "SlipDocument.h"

#include <vector>

namespace slipforge::documents {

// Personal account information confirmation (type code "0"): one page that
// tells an individual investor what is registered for their fund account.
class TfrmSlipforgeGRZHQRS : public SlipDocument {
public:
    explicit TfrmSlipforgeGRZHQRS(JobContext job);

    docframe::Band* QRBand2;
    docframe::Band* TitleBand1;
    docframe::Label* lblTitle;
    docframe::Label* lblPrintDate;
    docframe::Label* lblFundAcco;
    docframe::Label* lblFundAccoEx;
    docframe::Label* lblCustName;
    docframe::Label* lblIDType;
    docframe::Label* lblIDNo;
    docframe::Label* lblAgencyNo;
    docframe::Label* lblBankAcco;
    docframe::Label* lblNetNo;
    docframe::Label* lblAddress;
    docframe::Label* lblPhone;
    docframe::Label* lblFaxNo;
    docframe::Label* lblFundAccoExValue;
    docframe::Label* lblCustNameValue;
    docframe::Label* lblIDTypeValue;
    docframe::Label* lblIDNoValue;
    docframe::Label* lblAgencyNoValue;
    docframe::Label* lblBankAccoValue;
    docframe::Label* lblNetNoValue;
    docframe::Label* lblAddressValue;
    docframe::Label* lblPhoneValue;
    docframe::Label* lblFaxNoValue;
    docframe::Label* lblPrintDateValue;
    docframe::Label* lblFundAccoValue;
    docframe::Band* QRBand1;

    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport);

private:
    std::vector<FieldValue> fieldValues_;
};

} // namespace slipforge::documents
