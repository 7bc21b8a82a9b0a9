#include "untSlipforgeJGZHQRS.h"

namespace slipforge::documents {

using docframe::BandKind;

TfrmSlipforgeJGZHQRS::TfrmSlipforgeJGZHQRS(JobContext job) : SlipDocument(std::move(job)) {
    QRBand2 = addBannerBand(QStringLiteral("QRBand2"));

    TitleBand1 = addBand(BandKind::Title, QStringLiteral("TitleBand1"), 166.95);
    auto* band = TitleBand1;
    lblTitle = addConfirmationTitle(band);
    lblPrintDate = addConfirmationLabel(band, "lblPrintDate", 124.09, 24.34, 21.43, "打印日期：");
    lblFundAcco = addConfirmationLabel(band, "lblFundAcco", 124.09, 30.96, 21.43, "基金账号：");
    lblFundAccoEx = addConfirmationLabel(band, "lblFundAccoEx", 16.93, 42.33, 21.43, "基金账号：");
    lblCustName = addConfirmationLabel(band, "lblCustName", 16.93, 51.59, 21.43, "客户姓名：");
    lblIDType = addConfirmationLabel(band, "lblIDType", 16.93, 60.85, 21.43, "证件类型：");
    lblIDNo = addConfirmationLabel(band, "lblIDNo", 16.93, 70.11, 21.43, "证件编号：");
    lblBankAccoName = addConfirmationLabel(band, "lblBankAccoName", 16.93, 79.38, 29.90, "银行账户户名：");
    lblBankAcco = addConfirmationLabel(band, "lblBankAcco", 16.93, 88.64, 21.43, "银行账号：");
    lblNetNo = addConfirmationLabel(band, "lblNetNo", 16.93, 97.90, 29.90, "开户网点名称：");
    lblAddress = addConfirmationLabel(band, "lblAddress", 16.93, 107.16, 21.43, "联系地址：");
    lblPhone = addConfirmationLabel(band, "lblPhone", 16.93, 116.42, 21.43, "联系电话：");
    lblFaxNo = addConfirmationLabel(band, "lblFaxNo", 16.93, 125.68, 21.43, "传真电话：");
    lblFundAccoExValue = addConfirmationLabel(band, "lblFundAccoExValue", 39.42, 42.33, 38.36);
    lblCustNameValue = addConfirmationLabel(band, "lblCustNameValue", 39.42, 51.59, 34.13);
    lblIDTypeValue = addConfirmationLabel(band, "lblIDTypeValue", 39.42, 60.85, 29.90);
    lblIDNoValue = addConfirmationLabel(band, "lblIDNoValue", 39.42, 70.11, 25.66);
    lblBankAccoNameValue = addConfirmationLabel(band, "lblBankAccoNameValue", 47.62, 79.38, 42.60);
    lblBankAccoValue = addConfirmationLabel(band, "lblBankAccoValue", 39.42, 88.64, 34.13);
    lblNetNoValue = addConfirmationLabel(band, "lblNetNoValue", 47.89, 97.90, 27.78);
    lblAddressValue = addConfirmationLabel(band, "lblAddressValue", 39.42, 107.16, 32.01);
    lblPhoneValue = addConfirmationLabel(band, "lblPhoneValue", 39.42, 116.42, 27.78);
    lblFaxNoValue = addConfirmationLabel(band, "lblFaxNoValue", 39.42, 125.68, 27.78);
    lblPrintDateValue = addConfirmationLabel(band, "lblPrintDateValue", 143.93, 24.34, 36.25);
    lblFundAccoValue = addConfirmationLabel(band, "lblFundAccoValue", 143.93, 30.96, 34.13);
    lblLawName = addConfirmationLabel(band, "lblLawName", 16.93, 134.94, 25.66, "法定代表人：");
    lblReceiver = addConfirmationLabel(band, "lblReceiver", 16.93, 144.20, 17.20, "收件人：");
    lblLawNameValue = addConfirmationLabel(band, "lblLawNameValue", 43.66, 134.94, 32.01);
    lblReceiverValue = addConfirmationLabel(band, "lblReceiverValue", 35.45, 144.20, 34.13);

    QRBand1 = addBand(BandKind::PageFooter, QStringLiteral("QRBand1"), 35.72);
    addConfirmationNotice(QRBand1);
    addFooterLines(QRBand1, 28.57);

    // Field 11, the account-opening institution, is not printed here: the
    // fifth row carries the bank account holder's name instead.
    fieldValues_ = {
        {4, lblReceiverValue},
        {5, lblAddressValue},
        {7, lblCustNameValue},
        {10, lblFundAccoValue},
        {10, lblFundAccoExValue},
        {13, lblIDTypeValue},
        {14, lblIDNoValue},
        {15, lblPhoneValue},
        {23, lblBankAccoNameValue},
        {24, lblBankAccoValue},
        {29, lblFaxNoValue},
        {43, lblPrintDateValue, FieldValue::Style::SlashDate},
        {44, lblLawNameValue},
        {45, lblNetNoValue},
    };

    describe(QStringLiteral("基金账户信息确认书"), QStringLiteral("澄川基金"), QStringLiteral("机构基金账户信息确认书"));
    BeforePrint = [this](docframe::Fill& fill, bool& printReport) { QuickRepBeforePrint(fill, printReport); };
}

void TfrmSlipforgeJGZHQRS::QuickRepBeforePrint(docframe::Fill& fill, bool& /*printReport*/) {
    // The header record is found first: it sets HeaderLine, which messages name.
    const std::vector<job::RecordField> header = headerRecordFields();
    fillCommonValues(fill);
    fillConfirmationValues(fill, header, HeaderLine, fieldValues_);
    nameCustomer(fill.caption(*lblCustNameValue));
}

} // namespace slipforge::documents
