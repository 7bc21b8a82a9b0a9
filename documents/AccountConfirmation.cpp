#include "AccountConfirmation.h"

#include "SlipDocument.h"
#include "job/DateStyle.h"
#include "job/Gbk.h"

namespace slipforge::documents {

using docframe::Align;
using docframe::FontSpec;
using docframe::Sizing;

docframe::Label* addConfirmationLabel(docframe::Band* band, const QString& name, double left, double top,
                                      double width, const QString& caption) {
    return band->addLabel(name, {left, top, width, 4.50}, FontSpec{QStringLiteral("新宋体"), 12}, Align::Left,
                          Sizing::Auto, caption);
}

docframe::Label* addConfirmationTitle(docframe::Band* band) {
    return band->addLabel(QStringLiteral("lblTitle"), {0.79, 15.35, 198.44, 7.94},
                          FontSpec{QStringLiteral("宋体"), 14, true}, Align::Centre, Sizing::Fixed,
                          QStringLiteral("基金账户信息确认书"));
}

void addConfirmationNotice(docframe::Band* pageFooter) {
    const FontSpec noticeFont{QStringLiteral("新宋体"), 11};
    pageFooter->addLabel(QStringLiteral("lbl1"), {90.75, 2.91, 17.20, 4.23}, noticeFont, Align::Left, Sizing::Auto,
                         QStringLiteral("重要提示"));
    pageFooter->addLabel(QStringLiteral("lbl2"), {4.23, 10.32, 192.88, 4.23}, noticeFont, Align::Left, Sizing::Auto,
                         QStringLiteral("您若发现本确认书所载信息有任何错漏，请于收到本确认书7个工作日内"
                                        "到您的交易网点或本公司查询。"));
    pageFooter->addLabel(QStringLiteral("lbl3"), {4.23, 16.93, 156.90, 4.23}, noticeFont, Align::Left, Sizing::Auto,
                         QStringLiteral("若您的联系方式发生变化，请及时登录澄川基金网站或拨打澄川基金客服热线修改。"));
}

namespace {

QString printedValue(const job::RecordField& field, int headerLine, FieldValue::Style style) {
    if (style == FieldValue::Style::SlashDate)
        return job::fromGbk(formatHeaderDate(field, headerLine, job::DateStyle::Slash));
    return job::fromGbk(field.value);
}

} // namespace

void fillConfirmationValues(docframe::Fill& fill, const std::vector<job::RecordField>& header, int headerLine,
                            const std::vector<FieldValue>& values) {
    for (const FieldValue& value : values) fill.setCaption(*value.label, QString());
    for (const FieldValue& value : values) {
        const auto index = static_cast<std::size_t>(value.field - 1);
        if (index >= header.size() || !header[index].followedByDelimiter) continue;
        fill.setCaption(*value.label, printedValue(header[index], headerLine, value.style));
    }
}

} // namespace slipforge::documents
