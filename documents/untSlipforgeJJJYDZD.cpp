#include "untSlipforgeJJJYDZD.h"

#include "ColumnTable.h"
#include "DetailRows.h"
#include "job/DateStyle.h"
#include "job/Gbk.h"
#include "job/WrappingBox.h"

#include <QColor>

#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

namespace slipforge::documents {

using docframe::Align;
using docframe::BandKind;
using docframe::FontSpec;
using docframe::Label;
using docframe::PictureFit;
using docframe::Sizing;
using docframe::StructureRole;

namespace {

const FontSpec Song9{QStringLiteral("宋体"), 9, false};
const FontSpec Song9Bold{QStringLiteral("宋体"), 9, true};
const FontSpec Song11{QStringLiteral("宋体"), 11, false};
const FontSpec Song11Bold{QStringLiteral("宋体"), 11, true};
const FontSpec Song18Bold{QStringLiteral("宋体"), 18, true};

// The pale blue-grey of the table heading cells and the labels on them.
const QColor HeadingFill(195, 203, 225);

QString dashDate(std::string_view yyyymmdd) { return job::fromGbk(job::FormatDate(yyyymmdd, job::DateStyle::Dash)); }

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

// Where a text sits across its cell: how far right of the cell's left edge it
// starts, and how wide it is.
struct TextSpan {
    // The distance most texts keep from their cell's left edge.
    static constexpr double UsualInsetMm = 1.06;
    double insetMm = UsualInsetMm;
    double widthMm = 0;
};

// A heading caption: one line, or two when the second numbers the column.
struct Caption {
    const char* line1;
    const char* line2 = nullptr;
};

// The layout names of a heading cell: its shape and its caption's labels.
struct HeadingCell {
    const char* shape = nullptr;
    const char* label = nullptr;
    const char* line2Label = nullptr;
};

// The layout names of a row cell: its shape and its data text, with the data
// text's place where it differs from the caption's.
struct RowCell {
    const char* shape;
    const char* dataText;
    std::optional<TextSpan> text = std::nullopt;
};

// One column of a statement table, in layout order.
struct TableColumn {
    ColumnSpan cell;
    Caption caption;
    const char* column; // the row's column its data text shows, "c_colN"
    Align alignment;    // of the data text; heading captions are centred
    TextSpan text;      // of the caption, and of the data text unless its row cell says otherwise
    HeadingCell heading;
    RowCell row;
    HeadingCell repeatedHeading = {}; // the heading again on later pages, for tables that repeat it
};

// A table's cells, its row band and the footer band under its last row, which
// draws the table's closing rule; and where the table's texts sit down their
// bands, the same in every column.
struct TableRows {
    ColumnTable cells;
    const char* rowBand;
    double rowHeightMm;
    const char* footerBand;
    double footerHeightMm;
    const char* closingRule;
    double closingRuleLeftMm;
    double captionDropMm; // a one-line caption's top below its heading cell's top
    double rowTextTopMm;
    double line1DropMm = 0; // the lines of a two-line caption
    double line2DropMm = 0;
};

// Every row cell is this high, overlapping the next row's; every text this high.
constexpr double RowCellHeightMm = 5.82;
constexpr double TextHeightMm = 3.44;

const TableRows BalanceRows{.cells = {.number = 1,
                                      .headingHeightMm = 9.53,
                                      .rowCellTopMm = -0.26,
                                      .rowCellHeightMm = RowCellHeightMm,
                                      .headingFill = HeadingFill},
                            .rowBand = "QRSubDetail1",
                            .rowHeightMm = 5.29,
                            .footerBand = "GroupFooterBand1",
                            .footerHeightMm = 5.03,
                            .closingRule = "line1",
                            .closingRuleLeftMm = 0.79,
                            .captionDropMm = 3.44,
                            .rowTextTopMm = 1.06,
                            .line1DropMm = 1.32,
                            .line2DropMm = 5.56};

// The balances at the end of the period. The second caption lines number the
// columns that make up the assets.
// clang-format off
const TableColumn BalanceColumns[] = {
    // left  width    caption                      column     alignment      text (inset, width) heading cell                             row cell
    {{0.79,   15.08}, {"基金代码"},                "c_col2",  Align::Centre, {0.80, 14.02},      {"QRShape44", "QRLabel24"},              {"QRShape53", "QRDBText1", TextSpan{0.53, 14.02}}},
    {{15.61,  36.51}, {"基金名称"},                "c_col3",  Align::Centre, {.widthMm = 34.40}, {"QRShape45", "QRLabel26"},              {"QRShape54", "QRDBText2"}},
    {{51.86,  16.40}, {"销售机构"},                "c_col13", Align::Centre, {.widthMm = 14.29}, {"QRShape46", "QRLabel28"},              {"QRShape55", "QRDBText3"}},
    {{68.00,  19.58}, {"分红方式"},                "c_col5",  Align::Centre, {.widthMm = 17.46}, {"QRShape47", "QRLabel30"},              {"QRShape56", "QRDBText4"}},
    {{87.31,  29.63}, {"期末份额", "①"},           "c_col6",  Align::Centre, {.widthMm = 27.25}, {"QRShape51", "QRLabel38", "lblOne"},    {"QRShape57", "QRDBText5"}},
    {{116.68, 15.88}, {"份额净值", "②"},           "c_col10", Align::Centre, {0.53, 14.82},      {"QRShape48", "QRLabel32", "lblTwo"},    {"QRShape58", "QRDBText6"}},
    {{132.29, 21.43}, {"未分配红利", "③"},         "c_col18", Align::Centre, {.widthMm = 19.31}, {"QRShape49", "QRLabel34", "lblThree"},  {"QRShape59", "QRDBText7"}},
    {{153.46, 32.81}, {"期末资产总值", "④=①X②+③"}, "c_col26", Align::Centre, {.widthMm = 30.69}, {"QRShape52", "QRLabel40", "QRLabel60"}, {"QRShape60", "QRDBText8"}},
    {{186.00, 12.96}, {"币种"},                    "c_col27", Align::Centre, {.widthMm = 10.85}, {"QRShape50", "QRLabel36"},              {"QRShape61", "QRDBText9"}},
};
// clang-format on

const TableRows TransactionRows{.cells = {.number = 2,
                                          .headingHeightMm = 8.73,
                                          .rowCellTopMm = -0.53,
                                          .rowCellHeightMm = RowCellHeightMm,
                                          .headingFill = HeadingFill},
                                .rowBand = "QRSubDetail2",
                                .rowHeightMm = 5.03,
                                .footerBand = "QRBand2",
                                .footerHeightMm = 1.59,
                                .closingRule = "line2",
                                .closingRuleLeftMm = 0.53,
                                .captionDropMm = 2.91,
                                .rowTextTopMm = 0.53};

// The transactions of the period; their heading repeats on the pages they run on to.
// clang-format off
const TableColumn TransactionColumns[] = {
    // left  width    caption       column     alignment      text (inset, width) heading cell                row cell                                            repeated heading cell
    {{0.53,   16.14}, {"申请日期"}, "c_col2",  Align::Centre, {.widthMm = 14.02}, {"QRShape62", "QRLabel43"}, {"QRShape74", "QRDBText10", TextSpan{1.32, 13.76}}, {"QRShape2", "QRLabel1"}},
    {{16.40,  36.51}, {"基金名称"}, "c_col11", Align::Centre, {.widthMm = 34.40}, {"QRShape64", "QRLabel45"}, {"QRShape76", "QRDBText12"},                        {"QRShape4", "QRLabel3"}},
    {{52.65,  21.96}, {"销售机构"}, "c_col17", Align::Centre, {.widthMm = 19.84}, {"QRShape65", "QRLabel46"}, {"QRShape77", "QRDBText13"},                        {"QRShape5", "QRLabel4"}},
    {{74.35,  25.14}, {"业务类型"}, "c_col9",  Align::Centre, {.widthMm = 23.02}, {"QRShape63", "QRLabel44"}, {"QRShape75", "QRDBText11"},                        {"QRShape3", "QRLabel2"}},
    {{99.22,  16.40}, {"当日净值"}, "c_col16", Align::Centre, {.widthMm = 14.29}, {"QRShape69", "QRLabel50"}, {"QRShape78", "QRDBText14"},                        {"QRShape1", "QRLabel7"}},
    {{115.36, 30.96}, {"确认份额"}, "c_col14", Align::Centre, {.widthMm = 28.84}, {"QRShape66", "QRLabel47"}, {"QRShape79", "QRDBText15"},                        {"QRShape6", "QRLabel5"}},
    {{146.05, 29.10}, {"确认金额"}, "c_col13", Align::Centre, {.widthMm = 26.72}, {"QRShape67", "QRLabel48"}, {"QRShape80", "QRDBText16"},                        {"QRShape7", "QRLabel6"}},
    {{174.89, 23.81}, {"交易费用"}, "c_col15", Align::Centre, {.widthMm = 21.43}, {"QRShape83", "QRLabel53"}, {"QRShape84", "QRDBText19"},                        {"QRShape8", "QRLabel8"}},
};
// clang-format on

// Adds each column's heading cell with its caption, named by `cells`. The
// heading closes the band: its cells end at the band's bottom.
void addHeadingCells(docframe::Band* band, std::span<const TableColumn> columns, const TableRows& rows,
                     HeadingCell TableColumn::*cells, HeadingUse use) {
    const ColumnTable& table = rows.cells;
    const double cellTop = band->height() - table.headingHeightMm;
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const TableColumn& column = columns[index];
        const HeadingCell& cell = column.*cells;
        table.addHeadingCell(*band, cell.shape, column.cell, cellTop);
        auto addCaption = [&](const char* label, const char* caption, double dropMm) {
            const docframe::RectMm box{column.cell.leftMm + column.text.insetMm, cellTop + dropMm, column.text.widthMm,
                                       TextHeightMm};
            table.addCaption(*band, index, label, box, Song9Bold, Align::Centre, Sizing::Fixed, caption, use);
        };
        if (!column.caption.line2) {
            addCaption(cell.label, column.caption.line1, rows.captionDropMm);
            continue;
        }
        addCaption(cell.label, column.caption.line1, rows.line1DropMm);
        addCaption(cell.line2Label, column.caption.line2, rows.line2DropMm);
    }
}

// Gives the table's row band each column's row cell and the data text that
// shows the column, and its footer band the closing rule.
void layOutTableRows(docframe::Band& rowBand, docframe::Band& footer, std::span<const TableColumn> columns,
                     const TableRows& rows) {
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const TableColumn& column = columns[index];
        rows.cells.addRowCell(rowBand, column.row.shape, column.cell);
        const TextSpan text = column.row.text.value_or(column.text);
        const docframe::RectMm box{column.cell.leftMm + text.insetMm, rows.rowTextTopMm, text.widthMm, TextHeightMm};
        rows.cells.addRowText(rowBand, index, column.row.dataText, box, Song9, column.alignment, column.column);
    }
    footer.addShape(rows.closingRule, {rows.closingRuleLeftMm, -0.26, 198.17, 0.26});
}

// A value label, laid out with its own name as its caption, which the fill-in
// always replaces; it reads as one paragraph with the caption label `caption`.
docframe::ElementSetup<Label> addValueLabel(docframe::Band* band, const char* name, const docframe::RectMm& box,
                                            const char* caption) {
    return band->addLabel(name, box, Song11, Align::Left, Sizing::Auto, name).readsOn(QString::fromLatin1(caption));
}

} // namespace

TfrmSlipforgeJJJYDZD::TfrmSlipforgeJJJYDZD(JobContext job) : SlipDocument(std::move(job)) {
    // A table's footer band, then its row band, which prints between the
    // table's heading band and that footer.
    const auto addTable = [this](const docframe::Band* heading, std::span<const TableColumn> columns,
                                 const TableRows& rows) {
        docframe::Band* footer = addBand(BandKind::GroupFooter, rows.footerBand, rows.footerHeightMm);
        docframe::SubDetailBand* band = addSubDetail(rows.rowBand, rows.rowHeightMm, heading, footer);
        layOutTableRows(*band, *footer, columns, rows);
        return band;
    };
    QRBand5 = addBannerBand(QStringLiteral("QRBand5"));
    layOutMailingBlock();
    layOutStatementHeader();
    QRSubDetail1 = addTable(qrbndGroupHeaderBand1, BalanceColumns, BalanceRows);
    GroupFooterBand1 = QRSubDetail1->footerBand();
    layOutTransactionHeading();
    QRSubDetail2 = addTable(QRBand1, TransactionColumns, TransactionRows);
    QRBand2 = QRSubDetail2->footerBand();
    layOutColumnHeader();
    layOutPageFooter();

    describe(QStringLiteral("交易对账单"), QStringLiteral("澄川基金"), QStringLiteral("基金交易对账单"));
    BeforePrint = [this](docframe::Fill& fill, bool& printReport) { QuickRepBeforePrint(fill, printReport); };
}

void TfrmSlipforgeJJJYDZD::layOutMailingBlock() {
    docframe::Band* b = addBand(BandKind::Title, QStringLiteral("TitleBand1"), 44.98);
    TitleBand1 = b;
    b->addLabel("lblZipCode", {18.52, 12.70, 12.44, 4.23}, Song11, Align::Left, Sizing::Fixed, "邮编：");
    lblZipCodeEx = addValueLabel(b, "lblZipCodeEx", {30.96, 12.70, 25.66, 4.23}, "lblZipCode");
    b->addLabel("lblAddress", {18.52, 20.11, 12.44, 4.23}, Song11, Align::Left, Sizing::Fixed, "地址：");
    lblAddressEx = addValueLabel(b, "lblAddressEx", {30.96, 20.11, 25.66, 4.23}, "lblAddress");
    b->addLabel("lblName", {18.52, 27.78, 12.44, 4.23}, Song11, Align::Left, Sizing::Fixed, "名称：");
    lblNameEx = addValueLabel(b, "lblNameEx", {30.96, 27.78, 19.31, 4.23}, "lblName");
}

void TfrmSlipforgeJJJYDZD::layOutStatementHeader() {
    docframe::Band* b = addBand(BandKind::GroupHeader, QStringLiteral("qrbndGroupHeaderBand1"), 44.19);
    qrbndGroupHeaderBand1 = b;
    b->addLabel("lblTitle", {0.79, 3.17, 198.44, 7.94}, Song18Bold, Align::Centre, Sizing::Fixed, "交易对账单")
        .role(StructureRole::Heading);
    b->addLabel("lblCustName", {6.09, 11.64, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "客户姓名：");
    lblCustNameEx = addValueLabel(b, "lblCustNameEx", {26.46, 11.64, 27.78, 4.23}, "lblCustName");
    b->addLabel("lblBillDate", {6.09, 17.46, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "对账时间：");
    lblBillDateEx = addValueLabel(b, "lblBillDateEx", {26.46, 17.46, 27.78, 4.23}, "lblBillDate");
    b->addLabel("lblPrintDate", {129.91, 11.64, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "打印时间：");
    lblPrintDateEx = addValueLabel(b, "lblPrintDateEx", {150.28, 11.64, 29.90, 4.23}, "lblPrintDate");
    b->addLabel("lblFundAcco", {129.91, 17.46, 20.37, 4.23}, Song11, Align::Left, Sizing::Fixed, "基金账号：");
    lblFundAcco1 = addValueLabel(b, "lblFundAcco1", {150.28, 17.46, 25.66, 4.23}, "lblFundAcco");
    lblFundAcco2 = addValueLabel(b, "lblFundAcco2", {150.28, 23.02, 25.66, 4.23}, "lblFundAcco");
    lblFundAcco3 = addValueLabel(b, "lblFundAcco3", {150.28, 28.84, 25.66, 4.23}, "lblFundAcco");
    lblBalance = b->addLabel("lblBalance", {3.17, 28.05, 68.53, 4.23}, Song11Bold, Align::Left, Sizing::Auto,
                             "一、本期基金账户余额：（截止%s）")
                     .role(StructureRole::Subheading);
    addHeadingCells(b, BalanceColumns, BalanceRows, &TableColumn::heading, HeadingUse::Read);
}

void TfrmSlipforgeJJJYDZD::layOutTransactionHeading() {
    docframe::Band* b = addBand(BandKind::GroupHeader, QStringLiteral("QRBand1"), 16.67);
    QRBand1 = b;
    lblDetail = b->addLabel("lblDetail", {3.17, 1.85, 73.29, 4.23}, Song11Bold, Align::Left, Sizing::Auto,
                            "二、本期基金交易明细表：（%s至%s）")
                    .role(StructureRole::Subheading);
    addHeadingCells(b, TransactionColumns, TransactionRows, &TableColumn::heading, HeadingUse::Read);
}

void TfrmSlipforgeJJJYDZD::layOutColumnHeader() {
    docframe::Band* b =
        addBand(BandKind::ColumnHeader, QStringLiteral("QRBand4"), TransactionRows.cells.headingHeightMm);
    QRBand4 = b;
    addHeadingCells(b, TransactionColumns, TransactionRows, &TableColumn::repeatedHeading, HeadingUse::Repeated);
    b->setBeforePrint([this](const docframe::Band& band, const docframe::Fill& fill, bool& printBand) {
        QRBand4BeforePrint(band, fill, printBand);
    });
}

void TfrmSlipforgeJJJYDZD::layOutPageFooter() {
    docframe::Band* b = addBand(BandKind::PageFooter, QStringLiteral("QRBand3"), 45.51);
    QRBand3 = b;
    addSeal(b, QStringLiteral("QRImage1"), 148.70, 1.32);
    addFooterLines(b, 38.63);
}

void TfrmSlipforgeJJJYDZD::QuickRepBeforePrint(docframe::Fill& fill,
                                               bool& /*printReport: the statement always prints*/) const {
    fillCommonValues(fill);
    // The value labels are laid out with their own names as captions.
    for (const Label* value : {lblZipCodeEx, lblAddressEx, lblNameEx, lblCustNameEx, lblBillDateEx, lblPrintDateEx,
                               lblFundAcco1, lblFundAcco2, lblFundAcco3})
        fill.setCaption(*value, QString());
    fillPeriod(fill);
    fillHeaderFields(fill);
    nameCustomer(fill, fill.caption(*lblNameEx));
    loadTables(fill);
}

// The statement period, job lines 3 and 4: shown in the header, and put in
// place of the section titles' "%s" markers.
void TfrmSlipforgeJJJYDZD::fillPeriod(docframe::Fill& fill) const {
    const QString start = dashDate(job_.ParamLine1());
    const QString end = dashDate(job_.ParamLine2());
    fill.setCaption(*lblBillDateEx, start + QStringLiteral("至") + end);
    fill.setCaption(*lblBalance, withDates(lblBalance->caption(), {end}));
    fill.setCaption(*lblDetail, withDates(lblDetail->caption(), {start, end}));
}

// A header field counts only when a delimiter follows it; the print date is
// also taken when it closes the record.
void TfrmSlipforgeJJJYDZD::fillHeaderFields(docframe::Fill& fill) const {
    for (const job::RecordField& field : headerRecordFields()) {
        if (!field.followedByDelimiter && !isField(field, HeaderField::DocumentDate)) continue;
        switch (HeaderField(field.number)) {
        case HeaderField::RecipientName:
            fill.setCaption(*lblNameEx, job::fromGbk(field.value));
            fill.setCaption(*lblCustNameEx, job::fromGbk(field.value));
            break;
        case HeaderField::ContactAddress: {
            // Hosts pad addresses with ASCII spaces; ideographic spaces are part of the text.
            std::string address = field.value;
            std::erase(address, ' ');
            fill.setCaption(*lblAddressEx, job::fromGbk(address));
            break;
        }
        case HeaderField::PostalCode: fill.setCaption(*lblZipCodeEx, job::fromGbk(field.value)); break;
        case HeaderField::FundAccounts: fillFundAccounts(fill, field.value); break;
        case HeaderField::DocumentDate: fill.setCaption(*lblPrintDateEx, dashDate(field.value)); break;
        default: break;
        }
    }
}

// At its design width the box puts each account number on a visual line of its
// own; the header has room for three, so a longer list shows none of them.
void TfrmSlipforgeJJJYDZD::fillFundAccounts(docframe::Fill& fill, const std::string& accounts) const {
    job::WrappingBox mmoFundAcco;
    mmoFundAcco.addLine(accounts);
    const int count = mmoFundAcco.count();
    if (count > 3) return;
    const Label* const lines[] = {lblFundAcco1, lblFundAcco2, lblFundAcco3};
    for (int n = 1; n <= count; ++n) fill.setCaption(*lines[n - 1], job::fromGbk(mmoFundAcco.line(n)));
}

// Both tables are built in one pass over the job lines.
void TfrmSlipforgeJJJYDZD::loadTables(docframe::Fill& fill) const {
    auto balances = job::makeDetailTable("mdtTemp2");
    auto transactions = job::makeDetailTable("mdtTemp3");
    job::loadDetailTables(job_.recordSource(), *balances, *transactions);
    fill.setRows(*QRSubDetail1, std::make_shared<DetailRows>(std::move(balances)));
    fill.setRows(*QRSubDetail2, std::make_shared<DetailRows>(std::move(transactions)));
}

void TfrmSlipforgeJJJYDZD::QRBand4BeforePrint(const docframe::Band& /*band*/, const docframe::Fill& fill,
                                              bool& printBand) const {
    const docframe::RowSource* transactions = fill.rows(*QRSubDetail2);
    if (!transactions || transactions->atEnd()) printBand = false;
}

} // namespace slipforge::documents
