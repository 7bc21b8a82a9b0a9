#include "untSlipforgeGRZHQRS.h"

namespace slipforge::documents {

using docframe::BandKind;

TfrmSlipforgeGRZHQRS::TfrmSlipforgeGRZHQRS(JobContext job) : SlipDocument(std::move(job)) {
    QRBand2 = addBannerBand(QStringLiteral("QRBand2"));

    TitleBand1 = addBand(BandKind::Title, QStringLiteral("TitleBand1"), 142.88);
    auto* band = TitleBand1;
    lblTitle = addConfirmationTitle(band);
    lblPrintDate = addConfirmationLabel(band, "lblPrintDate", 124.09, 24.34, 21.43, "打印日期：");
    lblFundAcco = addConfirmationLabel(band, "lblFundAcco", 124.09, 30.96, 21.43, "基金账号：");
    lblFundAccoEx = addConfirmationLabel(band, "lblFundAccoEx", 16.93, 42.33, 21.43, "基金账号：");
    lblCustName = addConfirmationLabel(band, "lblCustName", 16.93, 51.59, 25.66, "投资人姓名：");
    lblIDType = addConfirmationLabel(band, "lblIDType", 16.93, 60.85, 21.43, "证件类型：");
    lblIDNo = addConfirmationLabel(band, "lblIDNo", 16.93, 70.11, 21.43, "证件编号：");
    lblAgencyNo = addConfirmationLabel(band, "lblAgencyNo", 16.93, 79.38, 21.43, "开户机构：");
    lblBankAcco = addConfirmationLabel(band, "lblBankAcco", 16.93, 88.64, 21.43, "银行账号：");
    lblNetNo = addConfirmationLabel(band, "lblNetNo", 16.93, 97.90, 29.90, "开户网点名称：");
    lblAddress = addConfirmationLabel(band, "lblAddress", 16.93, 107.16, 21.43, "联系地址：");
    lblPhone = addConfirmationLabel(band, "lblPhone", 16.93, 116.42, 21.43, "联系电话：");
    lblFaxNo = addConfirmationLabel(band, "lblFaxNo", 16.93, 125.68, 21.43, "传真电话：");
    lblFundAccoExValue = addConfirmationLabel(band, "lblFundAccoExValue", 39.42, 42.33, 38.36);
    lblCustNameValue = addConfirmationLabel(band, "lblCustNameValue", 43.66, 51.59, 34.13);
    lblIDTypeValue = addConfirmationLabel(band, "lblIDTypeValue", 39.42, 60.85, 29.90);
    lblIDNoValue = addConfirmationLabel(band, "lblIDNoValue", 39.42, 70.11, 25.66);
    lblAgencyNoValue = addConfirmationLabel(band, "lblAgencyNoValue", 39.42, 79.38, 34.13);
    lblBankAccoValue = addConfirmationLabel(band, "lblBankAccoValue", 39.42, 88.64, 34.13);
    lblNetNoValue = addConfirmationLabel(band, "lblNetNoValue", 47.62, 97.90, 27.78);
    lblAddressValue = addConfirmationLabel(band, "lblAddressValue", 39.42, 107.16, 32.01);
    lblPhoneValue = addConfirmationLabel(band, "lblPhoneValue", 39.42, 116.42, 27.78);
    lblFaxNoValue = addConfirmationLabel(band, "lblFaxNoValue", 39.42, 125.68, 27.78);
    lblPrintDateValue = addConfirmationLabel(band, "lblPrintDateValue", 143.93, 24.34, 36.25);
    lblFundAccoValue = addConfirmationLabel(band, "lblFundAccoValue", 143.93, 30.96, 34.13);

    QRBand1 = addBand(BandKind::PageFooter, QStringLiteral("QRBand1"), 35.19);
    addConfirmationNotice(QRBand1);
    addFooterLines(QRBand1, 28.57);

    fieldValues_ = {
        {5, lblAddressValue},
        {7, lblCustNameValue},
        {10, lblFundAccoValue},
        {10, lblFundAccoExValue},
        {11, lblAgencyNoValue},
        {13, lblIDTypeValue},
        {14, lblIDNoValue},
        {15, lblPhoneValue},
        {24, lblBankAccoValue},
        {29, lblFaxNoValue},
        {43, lblPrintDateValue, FieldValue::Style::SlashDate},
        {45, lblNetNoValue},
    };

    describe(QStringLiteral("基金账户信息确认书"), QStringLiteral("澄川基金"), QStringLiteral("个人基金账户信息确认书"));
    BeforePrint = [this](docframe::Fill& fill, bool& printReport) { QuickRepBeforePrint(fill, printReport); };
}

void TfrmSlipforgeGRZHQRS::QuickRepBeforePrint(docframe::Fill& fill, bool& /*printReport*/) {
    // The header record is found first: it sets HeaderLine, which messages name.
    const std::vector<job::RecordField> header = headerRecordFields();
    fillCommonValues(fill);
    fillConfirmationValues(fill, header, HeaderLine, fieldValues_);
    nameCustomer(fill.caption(*lblCustNameValue));
}

} // namespace slipforge::documents
