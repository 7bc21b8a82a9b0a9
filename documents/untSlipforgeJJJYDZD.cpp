#include "untSlipforgeJJJYDZD.h"

#include "job/DateStyle.h"
#include "job/Gbk.h"
#include "job/JobError.h"

#include <QColor>

#include <initializer_list>

namespace slipforge::documents {

using docframe::Align;
using docframe::BandKind;
using docframe::FontSpec;
using docframe::Label;
using docframe::PictureFit;
using docframe::Sizing;

namespace {

const FontSpec Song9{QStringLiteral("宋体"), 9, false};
const FontSpec Song9Bold{QStringLiteral("宋体"), 9, true};
const FontSpec Song11{QStringLiteral("宋体"), 11, false};
const FontSpec Song11Bold{QStringLiteral("宋体"), 11, true};
const FontSpec Song18Bold{QStringLiteral("宋体"), 18, true};

// The pale blue-grey of the table heading cells and the labels on them.
const QColor HeadingFill(195, 203, 225);

QString dashDate(const std::string& yyyymmdd) {
    return job::fromGbk(job::FormatDate(yyyymmdd, job::DateStyle::Dash));
}

// Puts the dates in place of the template's "%s" markers, first date first.
// Inserted text is never scanned again, so a date holding "%s" stays as it is.
QString withDates(const QString& titleTemplate, std::initializer_list<QString> dates) {
    static const QString Marker = QStringLiteral("%s");
    QString title = titleTemplate;
    qsizetype from = 0;
    for (const QString& date : dates) {
        const qsizetype at = title.indexOf(Marker, from);
        if (at < 0) break;
        title.replace(at, Marker.size(), date);
        from = at + date.size();
    }
    return title;
}

} // namespace

TfrmSlipforgeJJJYDZD::TfrmSlipforgeJJJYDZD() {
    QRBand5 = addBannerBand(QStringLiteral("QRBand5"));
    QRImage3 = static_cast<docframe::Picture*>(element(QStringLiteral("QRImage3")));
    layOutMailingBlock();
    layOutStatementHeader();
    layOutBalanceRows();
    layOutTransactionHeading();
    layOutTransactionRows();
    layOutColumnHeader();
    layOutPageFooter();

    describe(QStringLiteral("交易对账单"), QStringLiteral("澄川基金"), QStringLiteral("基金交易对账单"));
    BeforePrint = [this](bool& printReport) { QuickRepBeforePrint(printReport); };
    AfterPrint = [this] { QuickRepAfterPrint(); };
    QRBand4->BeforePrint = [this](docframe::Band& band, bool& printBand) { QRBand4BeforePrint(band, printBand); };
}

void TfrmSlipforgeJJJYDZD::layOutMailingBlock() {
    TitleBand1 = addBand(BandKind::Title, QStringLiteral("TitleBand1"), 44.98);
    auto* b = TitleBand1;
    b->addLabel("lblZipCode", {18.52, 12.70, 12.44, 4.23}, Song11, Align::Left, Sizing::Fixed, "邮编：");
    lblZipCodeEx = b->addLabel("lblZipCodeEx", {30.96, 12.70, 25.66, 4.23}, Song11, Align::Left, Sizing::Auto, "lblZipCodeEx");
    b->addLabel("lblAddress", {18.52, 20.11, 12.44, 4.23}, Song11, Align::Left, Sizing::Fixed, "地址：");
    lblAddressEx = b->addLabel("lblAddressEx", {30.96, 20.11, 25.66, 4.23}, Song11, Align::Left, Sizing::Auto, "lblAddressEx");
    b->addLabel("lblName", {18.52, 27.78, 12.44, 4.23}, Song11, Align::Left, Sizing::Fixed, "名称：");
    lblNameEx = b->addLabel("lblNameEx", {30.96, 27.78, 19.31, 4.23}, Song11, Align::Left, Sizing::Auto, "lblNameEx");
}

void TfrmSlipforgeJJJYDZD::layOutStatementHeader() {
    qrbndGroupHeaderBand1 = addBand(BandKind::GroupHeader, QStringLiteral("qrbndGroupHeaderBand1"), 44.19);
    auto* b = qrbndGroupHeaderBand1;
    b->addLabel("lblTitle", {0.79, 3.17, 198.44, 7.94}, Song18Bold, Align::Centre, Sizing::Fixed, "交易对账单");
    b->addLabel("lblCustName", {6.09, 11.64, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "客户姓名：");
    lblCustNameEx = b->addLabel("lblCustNameEx", {26.46, 11.64, 27.78, 4.23}, Song11, Align::Left, Sizing::Auto, "lblCustNameEx");
    b->addLabel("lblBillDate", {6.09, 17.46, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "对账时间：");
    lblBillDateEx = b->addLabel("lblBillDateEx", {26.46, 17.46, 27.78, 4.23}, Song11, Align::Left, Sizing::Auto, "lblBillDateEx");
    b->addLabel("lblPrintDate", {129.91, 11.64, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "打印时间：");
    lblPrintDateEx = b->addLabel("lblPrintDateEx", {150.28, 11.64, 29.90, 4.23}, Song11, Align::Left, Sizing::Auto, "lblPrintDateEx");
    b->addLabel("lblFundAcco", {129.91, 17.46, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "基金账号：");
    lblFundAcco1 = b->addLabel("lblFundAcco1", {150.28, 17.46, 25.66, 4.23}, Song11, Align::Left, Sizing::Auto, "lblFundAcco1");
    lblFundAcco2 = b->addLabel("lblFundAcco2", {150.28, 23.02, 25.66, 4.23}, Song11, Align::Left, Sizing::Auto, "lblFundAcco2");
    lblFundAcco3 = b->addLabel("lblFundAcco3", {150.28, 28.84, 25.66, 4.23}, Song11, Align::Left, Sizing::Auto, "lblFundAcco3");
    lblBalance = b->addLabel("lblBalance", {3.17, 28.05, 68.53, 4.23}, Song11Bold, Align::Left, Sizing::Auto,
                             "一、本期基金账户余额：（截止%s）");
    b->addShape("QRShape44", {0.79, 34.66, 15.08, 9.53}, HeadingFill);
    b->addLabel("QRLabel24", {1.59, 38.10, 14.02, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "基金代码", HeadingFill);
    b->addShape("QRShape45", {15.61, 34.66, 36.51, 9.53}, HeadingFill);
    b->addLabel("QRLabel26", {16.67, 38.10, 34.40, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "基金名称", HeadingFill);
    b->addShape("QRShape46", {51.86, 34.66, 16.40, 9.53}, HeadingFill);
    b->addLabel("QRLabel28", {52.92, 38.10, 14.29, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "销售机构", HeadingFill);
    b->addShape("QRShape47", {68.00, 34.66, 19.58, 9.53}, HeadingFill);
    b->addLabel("QRLabel30", {69.06, 38.10, 17.46, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "分红方式", HeadingFill);
    b->addShape("QRShape51", {87.31, 34.66, 29.63, 9.53}, HeadingFill);
    b->addLabel("QRLabel38", {88.37, 35.98, 27.25, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "期末份额", HeadingFill);
    b->addLabel("lblOne", {88.37, 40.22, 27.25, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "①", HeadingFill);
    b->addShape("QRShape48", {116.68, 34.66, 15.88, 9.53}, HeadingFill);
    b->addLabel("QRLabel32", {117.21, 35.98, 14.82, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "份额净值", HeadingFill);
    b->addLabel("lblTwo", {117.21, 40.22, 14.82, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "②", HeadingFill);
    b->addShape("QRShape49", {132.29, 34.66, 21.43, 9.53}, HeadingFill);
    b->addLabel("QRLabel34", {133.35, 35.98, 19.31, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "未分配红利", HeadingFill);
    b->addLabel("lblThree", {133.35, 40.22, 19.31, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "③", HeadingFill);
    b->addShape("QRShape52", {153.46, 34.66, 32.81, 9.53}, HeadingFill);
    b->addLabel("QRLabel40", {154.52, 35.98, 30.69, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "期末资产总值", HeadingFill);
    b->addLabel("QRLabel60", {154.52, 40.22, 30.69, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "④=①X②+③", HeadingFill);
    b->addShape("QRShape50", {186.00, 34.66, 12.96, 9.53}, HeadingFill);
    b->addLabel("QRLabel36", {187.06, 38.10, 10.85, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "币种", HeadingFill);
}

void TfrmSlipforgeJJJYDZD::layOutBalanceRows() {
    GroupFooterBand1 = addBand(BandKind::GroupFooter, QStringLiteral("GroupFooterBand1"), 5.03);
    QRSubDetail1 = addSubDetail(QStringLiteral("QRSubDetail1"), 5.29, qrbndGroupHeaderBand1, GroupFooterBand1);
    auto* b = QRSubDetail1;
    b->addShape("QRShape53", {0.79, -0.26, 15.08, 5.82});
    QRDBText1 = b->addDataText("QRDBText1", {1.32, 1.06, 14.02, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape54", {15.61, -0.26, 36.51, 5.82});
    QRDBText2 = b->addDataText("QRDBText2", {16.67, 1.06, 34.40, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape55", {51.86, -0.26, 16.40, 5.82});
    QRDBText3 = b->addDataText("QRDBText3", {52.92, 1.06, 14.29, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape56", {68.00, -0.26, 19.58, 5.82});
    QRDBText4 = b->addDataText("QRDBText4", {69.06, 1.06, 17.46, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape57", {87.31, -0.26, 29.63, 5.82});
    QRDBText5 = b->addDataText("QRDBText5", {88.37, 1.06, 27.25, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape58", {116.68, -0.26, 15.88, 5.82});
    QRDBText6 = b->addDataText("QRDBText6", {117.21, 1.06, 14.82, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape59", {132.29, -0.26, 21.43, 5.82});
    QRDBText7 = b->addDataText("QRDBText7", {133.35, 1.06, 19.31, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape60", {153.46, -0.26, 32.81, 5.82});
    QRDBText8 = b->addDataText("QRDBText8", {154.52, 1.06, 30.69, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape61", {186.00, -0.26, 12.96, 5.82});
    QRDBText9 = b->addDataText("QRDBText9", {187.06, 1.06, 10.85, 3.44}, Song9, Align::Centre);

    GroupFooterBand1->addShape("line1", {0.79, -0.26, 198.17, 0.26});
}

void TfrmSlipforgeJJJYDZD::layOutTransactionHeading() {
    QRBand1 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand1"), 16.67);
    auto* b = QRBand1;
    lblDetail = b->addLabel("lblDetail", {3.17, 1.85, 73.29, 4.23}, Song11Bold, Align::Left, Sizing::Auto,
                            "二、本期基金交易明细表：（%s至%s）");
    b->addShape("QRShape62", {0.53, 7.94, 16.14, 8.73}, HeadingFill);
    b->addLabel("QRLabel43", {1.59, 10.85, 14.02, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "申请日期", HeadingFill);
    b->addShape("QRShape64", {16.40, 7.94, 36.51, 8.73}, HeadingFill);
    b->addLabel("QRLabel45", {17.46, 10.85, 34.40, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "基金名称", HeadingFill);
    b->addShape("QRShape65", {52.65, 7.94, 21.96, 8.73}, HeadingFill);
    b->addLabel("QRLabel46", {53.71, 10.85, 19.84, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "销售机构", HeadingFill);
    b->addShape("QRShape63", {74.35, 7.94, 25.14, 8.73}, HeadingFill);
    b->addLabel("QRLabel44", {75.41, 10.85, 23.02, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "业务类型", HeadingFill);
    b->addShape("QRShape69", {99.22, 7.94, 16.40, 8.73}, HeadingFill);
    b->addLabel("QRLabel50", {100.28, 10.85, 14.29, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "当日净值", HeadingFill);
    b->addShape("QRShape66", {115.36, 7.94, 30.96, 8.73}, HeadingFill);
    b->addLabel("QRLabel47", {116.42, 10.85, 28.84, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "确认份额", HeadingFill);
    b->addShape("QRShape67", {146.05, 7.94, 29.10, 8.73}, HeadingFill);
    b->addLabel("QRLabel48", {147.11, 10.85, 26.72, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "确认金额", HeadingFill);
    b->addShape("QRShape83", {174.89, 7.94, 23.81, 8.73}, HeadingFill);
    b->addLabel("QRLabel53", {175.95, 10.85, 21.43, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "交易费用", HeadingFill);
}

void TfrmSlipforgeJJJYDZD::layOutTransactionRows() {
    QRBand2 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand2"), 1.59);
    QRSubDetail2 = addSubDetail(QStringLiteral("QRSubDetail2"), 5.03, QRBand1, QRBand2);
    auto* b = QRSubDetail2;
    b->addShape("QRShape74", {0.53, -0.53, 16.14, 5.82});
    QRDBText10 = b->addDataText("QRDBText10", {1.85, 0.53, 13.76, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape76", {16.40, -0.53, 36.51, 5.82});
    QRDBText12 = b->addDataText("QRDBText12", {17.46, 0.53, 34.40, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape77", {52.65, -0.53, 21.96, 5.82});
    QRDBText13 = b->addDataText("QRDBText13", {53.71, 0.53, 19.84, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape75", {74.35, -0.53, 25.14, 5.82});
    QRDBText11 = b->addDataText("QRDBText11", {75.41, 0.53, 23.02, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape78", {99.22, -0.53, 16.40, 5.82});
    QRDBText14 = b->addDataText("QRDBText14", {100.28, 0.53, 14.29, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape79", {115.36, -0.53, 30.96, 5.82});
    QRDBText15 = b->addDataText("QRDBText15", {116.42, 0.53, 28.84, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape80", {146.05, -0.53, 29.10, 5.82});
    QRDBText16 = b->addDataText("QRDBText16", {147.11, 0.53, 26.72, 3.44}, Song9, Align::Centre);
    b->addShape("QRShape84", {174.89, -0.53, 23.81, 5.82});
    QRDBText19 = b->addDataText("QRDBText19", {175.95, 0.53, 21.43, 3.44}, Song9, Align::Centre);

    QRBand2->addShape("line2", {0.53, -0.26, 198.17, 0.26});
}

void TfrmSlipforgeJJJYDZD::layOutColumnHeader() {
    QRBand4 = addBand(BandKind::ColumnHeader, QStringLiteral("QRBand4"), 8.73);
    auto* b = QRBand4;
    b->addShape("QRShape2", {0.53, 0.00, 16.14, 8.73}, HeadingFill);
    b->addLabel("QRLabel1", {1.59, 2.91, 14.02, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "申请日期", HeadingFill);
    b->addShape("QRShape4", {16.40, 0.00, 36.51, 8.73}, HeadingFill);
    b->addLabel("QRLabel3", {17.46, 2.91, 34.40, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "基金名称", HeadingFill);
    b->addShape("QRShape5", {52.65, 0.00, 21.96, 8.73}, HeadingFill);
    b->addLabel("QRLabel4", {53.71, 2.91, 19.84, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "销售机构", HeadingFill);
    b->addShape("QRShape3", {74.35, 0.00, 25.14, 8.73}, HeadingFill);
    b->addLabel("QRLabel2", {75.41, 2.91, 23.02, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "业务类型", HeadingFill);
    b->addShape("QRShape1", {99.22, 0.00, 16.40, 8.73}, HeadingFill);
    b->addLabel("QRLabel7", {100.28, 2.91, 14.29, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "当日净值", HeadingFill);
    b->addShape("QRShape6", {115.36, 0.00, 30.96, 8.73}, HeadingFill);
    b->addLabel("QRLabel5", {116.42, 2.91, 28.84, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "确认份额", HeadingFill);
    b->addShape("QRShape7", {146.05, 0.00, 29.10, 8.73}, HeadingFill);
    b->addLabel("QRLabel6", {147.11, 2.91, 26.72, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "确认金额", HeadingFill);
    b->addShape("QRShape8", {174.89, 0.00, 23.81, 8.73}, HeadingFill);
    b->addLabel("QRLabel8", {175.95, 2.91, 21.43, 3.44}, Song9Bold, Align::Centre, Sizing::Fixed, "交易费用", HeadingFill);
}

void TfrmSlipforgeJJJYDZD::layOutPageFooter() {
    QRBand3 = addBand(BandKind::PageFooter, QStringLiteral("QRBand3"), 45.51);
    QRImage1 = QRBand3->addPicture("QRImage1", {148.70, 1.32, 34.40, 34.40}, PictureFit::Stretch);
    addFooterLines(QRBand3, 38.63);
}

void TfrmSlipforgeJJJYDZD::QuickRepBeforePrint(bool& /*printReport: the statement always prints*/) {
    for (Label* value : {lblZipCodeEx, lblAddressEx, lblNameEx, lblCustNameEx, lblBillDateEx, lblPrintDateEx,
                         lblFundAcco1, lblFundAcco2, lblFundAcco3})
        value->caption.clear();
    lblBillDateEx->caption = dashDate(ParamLine1) + QStringLiteral("至") + dashDate(ParamLine2);
    fillSectionTitles();
    fillHeaderFields();
    nameCustomer(lblNameEx->caption);
    loadAndBindTables();
}

// The titles are filled from their layout captions on the first fill-in of the
// job; every later generation (a print from the preview) shows them unchanged.
void TfrmSlipforgeJJJYDZD::fillSectionTitles() {
    if (sectionTitlesFilled_) return;
    const QString start = dashDate(ParamLine1);
    const QString end = dashDate(ParamLine2);
    lblBalance->caption = withDates(lblBalance->caption, {end});
    lblDetail->caption = withDates(lblDetail->caption, {start, end});
    sectionTitlesFilled_ = true;
}

// A header field counts only when a delimiter follows it; the print date is
// also taken when it closes the record.
void TfrmSlipforgeJJJYDZD::fillHeaderFields() {
    for (const job::RecordField& field : headerRecordFields()) {
        if (!field.followedByDelimiter && field.number != 43) continue;
        switch (field.number) {
        case 4:
            lblNameEx->caption = job::fromGbk(field.value);
            lblCustNameEx->caption = lblNameEx->caption;
            break;
        case 5: {
            // Hosts pad addresses with ASCII spaces; ideographic spaces are part of the text.
            std::string address = field.value;
            std::erase(address, ' ');
            lblAddressEx->caption = job::fromGbk(address);
            break;
        }
        case 6:
            lblZipCodeEx->caption = job::fromGbk(field.value);
            break;
        case 42:
            fillFundAccounts(field.value);
            break;
        case 43:
            lblPrintDateEx->caption = dashDate(field.value);
            break;
        default:
            break;
        }
    }
}

// At its design width the box puts each account number on a visual line of its
// own; the header has room for three, so a longer list shows none of them.
void TfrmSlipforgeJJJYDZD::fillFundAccounts(const std::string& accounts) {
    if (!WrappingBox) throw job::JobError("The statement cannot break its fund accounts: no wrapping box was given");
    job::WrappingBox& box = *WrappingBox;
    box.clear();
    box.addLine(accounts);
    const int count = box.count();
    if (count > 3) return;
    Label* const lines[] = {lblFundAcco1, lblFundAcco2, lblFundAcco3};
    for (int n = 1; n <= count; ++n) lines[n - 1]->caption = job::fromGbk(box.line(n));
}

// Both tables are built in one pass over the job lines and take the place of
// the previous generation's only once they are complete, so a failing record
// never leaves the data texts bound to a released table.
void TfrmSlipforgeJJJYDZD::loadAndBindTables() {
    auto balances = job::makeDetailTable("mdtTemp2");
    auto transactions = job::makeDetailTable("mdtTemp3");
    job::LoadDetailTables(recordSource(), *balances, *transactions);
    mdtTemp2 = std::move(balances);
    mdtTemp3 = std::move(transactions);
    bindTables(mdtTemp2.get(), mdtTemp3.get());
}

void TfrmSlipforgeJJJYDZD::bindTables(job::DetailTable* balances, job::DetailTable* transactions) {
    QRSubDetail1->dataSet = balances;
    QRDBText1->bind(balances, "c_col2");
    QRDBText2->bind(balances, "c_col3");
    QRDBText3->bind(balances, "c_col13");
    QRDBText4->bind(balances, "c_col5");
    QRDBText5->bind(balances, "c_col6");
    QRDBText6->bind(balances, "c_col10");
    QRDBText7->bind(balances, "c_col18");
    QRDBText8->bind(balances, "c_col26");
    QRDBText9->bind(balances, "c_col27");

    QRSubDetail2->dataSet = transactions;
    QRDBText10->bind(transactions, "c_col2");
    QRDBText12->bind(transactions, "c_col11");
    QRDBText13->bind(transactions, "c_col17");
    QRDBText11->bind(transactions, "c_col9");
    QRDBText14->bind(transactions, "c_col16");
    QRDBText15->bind(transactions, "c_col14");
    QRDBText16->bind(transactions, "c_col13");
    QRDBText19->bind(transactions, "c_col15");
}

void TfrmSlipforgeJJJYDZD::QuickRepAfterPrint() {
    bindTables(nullptr, nullptr);
    for (std::unique_ptr<job::DetailTable>* table : {&mdtTemp2, &mdtTemp3}) {
        if (!*table) continue;
        (*table)->close();
        table->reset();
    }
}

void TfrmSlipforgeJJJYDZD::QRBand4BeforePrint(docframe::Band& /*band*/, bool& printBand) {
    if (!mdtTemp3 || mdtTemp3->atEnd()) printBand = false;
}

} // namespace slipforge::documents
