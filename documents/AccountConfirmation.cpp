/*
 * Lays out an account confirmation from rows of fixed positions and fills in its values from the
 * header record at print time. The constructor turns each row into two labels, a caption with its
 * text and an empty value label, and addValues notes which header field and style each value label
 * takes. The fill-in walks those notes, not the rows, so a row prints its value only if addValues
 * has seen it. Captions are stored as UTF-8 and job values arrive as GBK; both become QString
 * before they reach a label.
 */
#include "AccountConfirmation.h"

#include "job/DateStyle.h"
#include "job/Gbk.h"

#include <array>

namespace slipforge::documents {

namespace {

using docframe::Align;
using docframe::BandKind;
using docframe::FontSpec;
using docframe::Sizing;
using docframe::StructureRole;

using Row = AccountConfirmation::Row;
using Style = AccountConfirmation::Style;

// The print date and the fund account, top right above the list.
// clang-format off
constexpr std::array<Row, 2> CornerRows{{
    {24.34, {"lblPrintDate", 124.09, 21.43}, "打印日期：",
     {"lblPrintDateValue", 143.93, 36.25}, HeaderField::DocumentDate, Style::SlashDate},
    {30.96, {"lblFundAcco", 124.09, 21.43}, "基金账号：", {"lblFundAccoValue", 143.93, 34.13}, HeaderField::FundAccount},
}};
// clang-format on

// Rows of the list that both confirmations print alike.
constexpr Row ListedFundAccountRow{42.33,
                                   {"lblFundAccoEx", 16.93, 21.43},
                                   "基金账号：",
                                   {"lblFundAccoExValue", 39.42, 38.36},
                                   HeaderField::FundAccount};
// The list advances about 9.26 mm a row: 60.85 here, 70.11 for the next. Where the fixed rows jump
// twice that, as from 42.33 to 60.85, the gap takes a row from the description.
constexpr Row IdTypeRow{
    60.85, {"lblIDType", 16.93, 21.43}, "证件类型：", {"lblIDTypeValue", 39.42, 29.90}, HeaderField::IdType};
constexpr Row IdNumberRow{
    70.11, {"lblIDNo", 16.93, 21.43}, "证件编号：", {"lblIDNoValue", 39.42, 25.66}, HeaderField::IdNumber};
constexpr Row BankAccountRow{
    88.64, {"lblBankAcco", 16.93, 21.43}, "银行账号：", {"lblBankAccoValue", 39.42, 34.13}, HeaderField::BankAccount};
constexpr Row AddressRow{
    107.16, {"lblAddress", 16.93, 21.43}, "联系地址：", {"lblAddressValue", 39.42, 32.01}, HeaderField::ContactAddress};
constexpr Row PhoneRow{
    116.42, {"lblPhone", 16.93, 21.43}, "联系电话：", {"lblPhoneValue", 39.42, 27.78}, HeaderField::ContactPhone};
constexpr Row FaxRow{
    125.68, {"lblFaxNo", 16.93, 21.43}, "传真电话：", {"lblFaxNoValue", 39.42, 27.78}, HeaderField::FaxNumber};

// Captions and values both come through here with their row's single top, which keeps the two
// halves of a row on one line and in one font.
docframe::ElementSetup<docframe::Label> addRowLabel(docframe::Band* band, const AccountConfirmation::RowLabel& label,
                                                    double top, const QString& caption) {
    return band->addLabel(QString::fromLatin1(label.name), {label.left, top, label.width, 4.50},
                          FontSpec{QStringLiteral("新宋体"), 12}, Align::Left, Sizing::Auto, caption);
}

// Captions start their row's paragraph; addValues' labels read on from them.
void addCaptions(docframe::Band* band, std::span<const Row> rows) {
    for (const Row& row : rows) addRowLabel(band, row.captionLabel, row.top, QString::fromUtf8(row.caption));
}

// The important notice at the top of the page footer.
void addNotice(docframe::Band* pageFooter) {
    const FontSpec noticeFont{QStringLiteral("新宋体"), 11};
    pageFooter
        ->addLabel(QStringLiteral("lbl1"), {90.75, 2.91, 17.20, 4.23}, noticeFont, Align::Left, Sizing::Auto,
                   QStringLiteral("重要提示"))
        .role(StructureRole::Subheading);
    pageFooter->addLabel(QStringLiteral("lbl2"), {4.23, 10.32, 192.88, 4.23}, noticeFont, Align::Left, Sizing::Auto,
                         QStringLiteral("您若发现本确认书所载信息有任何错漏，请于收到本确认书7个工作日内"
                                        "到您的交易网点或本公司查询。"));
    pageFooter->addLabel(QStringLiteral("lbl3"), {4.23, 16.93, 156.90, 4.23}, noticeFont, Align::Left, Sizing::Auto,
                         QStringLiteral("若您的联系方式发生变化，请及时登录澄川基金网站或拨打澄川基金客服热线修改。"));
}

// A SlashDate value is parsed and can throw; an AsRecorded value is only decoded from GBK, so it
// prints as the record has it.
QString printedValue(const job::RecordField& field, int headerLine, Style style) {
    if (style == Style::SlashDate) return job::fromGbk(formatHeaderDate(field, headerLine, job::DateStyle::Slash));
    return job::fromGbk(field.value);
}

} // namespace

AccountConfirmation::AccountConfirmation(JobContext job, const Description& description)
    : SlipDocument(std::move(job)) {
    const QString title = QStringLiteral("基金账户信息确认书");
    describe(title, QStringLiteral("澄川基金"), description.kind);

    // The banner across the top of the page.
    addBannerBand(QStringLiteral("QRBand2"));

    // The title and the list of registered values, in the layout's painting order.
    docframe::Band* TitleBand1 = addBand(BandKind::Title, QStringLiteral("TitleBand1"), description.titleBandHeight);
    TitleBand1
        ->addLabel(QStringLiteral("lblTitle"), {0.79, 15.35, 198.44, 7.94}, FontSpec{QStringLiteral("宋体"), 14, true},
                   Align::Centre, Sizing::Fixed, title)
        .role(StructureRole::Heading);
    addCaptions(TitleBand1, CornerRows);
    // One array serves both calls, so captions and values match row by row. It need not outlive
    // the constructor: addValues copies the field and style it keeps.
    const std::array<Row, 10> rows = listedRows(description);
    addCaptions(TitleBand1, rows);
    addValues(TitleBand1, rows);
    addValues(TitleBand1, CornerRows);
    addCaptions(TitleBand1, description.closingRows);
    addValues(TitleBand1, description.closingRows);

    // The page footer: the important notice and the company's contacts.
    docframe::Band* QRBand1 = addBand(BandKind::PageFooter, QStringLiteral("QRBand1"), description.pageFooterHeight);
    addNotice(QRBand1);
    addFooterLines(QRBand1, 28.57);

    // The callback captures this object's address, so the document must stay at that address for
    // as long as the callback can run.
    BeforePrint = [this](docframe::Fill& fill, bool& printReport) { QuickRepBeforePrint(fill, printReport); };
}

std::array<AccountConfirmation::Row, 10> AccountConfirmation::listedRows(const Description& description) {
    // The order here sets the order in which labels are added, not where they print: each row
    // carries its own top. A row moved on the page needs both changed.
    return {ListedFundAccountRow, description.customerRow, IdTypeRow,  IdNumberRow, description.fifthRow,
            BankAccountRow,       description.branchRow,   AddressRow, PhoneRow,    FaxRow};
}

void AccountConfirmation::addValues(docframe::Band* band, std::span<const Row> rows) {
    for (const Row& row : rows) {
        const docframe::Label* value =
            addRowLabel(band, row.valueLabel, row.top, QString()).readsOn(QString::fromLatin1(row.captionLabel.name));
        // One entry per label, not per field: the fund account stands both in the corner and in
        // the list, and each label gets its own copy of the value.
        fieldValues_.push_back({row.field, value, row.style});
        // None of the fixed rows holds the customer name, so the description must supply one that
        // does; the fill-in dereferences this pointer without a check. If several do, the last one
        // laid out counts.
        if (row.field == HeaderField::CustomerName) customerName_ = value;
    }
}

void AccountConfirmation::QuickRepBeforePrint(docframe::Fill& fill, bool& /*printReport*/) const {
    const int HeaderLine = headerLine(); // messages name it
    const std::vector<job::RecordField> header = headerRecordFields();
    fillCommonValues(fill);
    // Clearing comes first because the next loop skips fields that are absent or have no delimiter
    // after them, and their labels must then be blank.
    for (const FieldValue& value : fieldValues_) fill.setCaption(*value.label, QString());
    for (const FieldValue& value : fieldValues_) {
        // Field numbers count from 1 and the vector from 0, so field 3 is header[2]. With five
        // fields on the record, field 6 gives index 5 and is skipped.
        const auto index = static_cast<std::size_t>(int(value.field) - 1);
        if (index >= header.size() || !header[index].followedByDelimiter) continue;
        fill.setCaption(*value.label, printedValue(header[index], HeaderLine, value.style));
    }
    // Taken from the filled label rather than the record, so the name follows the same delimiter
    // rule as the printed value and is empty when that is blank.
    nameCustomer(fill, fill.caption(*customerName_));
}

} // namespace slipforge::documents
