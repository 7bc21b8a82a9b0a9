/*
 * Supplies the wording and measurements that turn the shared balance certificate into the one for
 * fund units. The constant below is handed to the base class constructor, and this class adds no
 * behaviour of its own.
 */
#include "untSlipforgeGMYEZM.h"

namespace slipforge::documents {

namespace {

using Slot = BalanceCertificate::Slot;

// Each sentence has three "%s", matched in order to its slot list, so rewording that moves a
// placeholder must reorder the slots too. The English placement is in pixels while the line tops
// are in millimetres, and the two agree at 96 pixels an inch: 61, 86, 111 and 136 become 16.14,
// 22.75, 29.37 and 35.98. Change them together, and keep the last line above the heading cells at
// 42.33. With fewer than three lines the salutation drops to 86 and the text still ends at 136.
const BalanceCertificate::Description FundCertificate{
    .title = QStringLiteral("基金账户余额证明"),
    .issuer = QStringLiteral("澄川基金管理有限公司"),
    .kind = QStringLiteral("基金账户余额证明"),
    .chineseSentence = {QStringLiteral(
                            "　　兹证明截止%s，投资者%s，（身份证号：%s)，持有的澄川基金管理有限公司的基金份额"
                            "及该等份额的资产总值如下："),
                        {Slot::Date, Slot::Name, Slot::IdNumber}},
    .englishSentence = {QStringLiteral("This is to certify that, effective as of %s, the account balance and value of "
                                       "fund units held by %s(ID:%s),in funds managed by ZQV Fund Management Co, Ltd "
                                       "are as follows:"),
                        {Slot::Date, Slot::Name, Slot::IdNumber}},
    .englishPlacement = {{61, 86, 111, 136}, {86, 111, 136}},

    .chineseSentenceWidth = 103.45,
    .chineseHeadings = {QStringLiteral("基金名称"), QStringLiteral("基金份额(份)"), QStringLiteral("基金份额净值(元)"),
                        QStringLiteral("基金份额总值(元)")},
    .chineseFooterHeight = 83.34,
    .chineseNoticeLine1 =
        QStringLiteral("本证明仅证明在上述截止日期该投资者所持有的基金份额及该等份额的资产总值，并不作为该投资者"),
    .chineseNoticeLine2 = {151.08, QStringLiteral(
                                       "持有基金份额的权利凭证。对本证明中任何内容的添加、修改、涂改均使本证明无效。")},
    .chineseSignature = {146.84, 39.95},
    .chineseDate = {157.69, 29.10},
    .chineseSealTop = 46.83,

    .englishHeaderHeight = 52.12,
    .englishSalutationTop = 16.14,
    .englishSentenceLines = {{{22.75, 145.26}, {29.37, 128.06}, {35.98, 128.06}}},
    .englishHeading = {.cells = 42.33, .firstLines = {44.98, 44.98, 43.13, 42.86}, .secondLines = 47.10},
    .englishNameHeading = {21.96, QStringLiteral("Name of fund")},
    .englishTitle = QStringLiteral("Certificate  Of  Account  Balance"),
    .englishNoticeLeft = 10.05,
    .englishNotice = {{
        {178.86, QStringLiteral("This Certificate is only intended to show the number of fund units and total value "
                                "of the units held by the Investor ")},
        {180.71, QStringLiteral("at the point in time outlined above. This Certificate does not serve as a title "
                                "voucher of the fund shares held by the ")},
        {167.22, QStringLiteral("Investor.This Certificate will be invalid upon any amendment, change or alteration "
                                "made hereto to hereon.")},
        {178.33, QStringLiteral("This Certificate is issued to the holder only and shall be kept in strict "
                                "confidence. This Certificate shall not lead to")},
        {105.30, QStringLiteral("any obligation on the part of the ZQV Fund Management Co., Ltd.")},
    }},
    .englishSignature = {136.26, 52.92, QStringLiteral("ZQV Fund Management Co., Ltd")},
    .pageFooterHeight = 10.05,
};

} // namespace

// FundCertificate is built during static initialisation, so a certificate must not be constructed
// from another source file's static initialiser, which might run first.
TfrmSlipforgeGMYEZM::TfrmSlipforgeGMYEZM(JobContext job) : BalanceCertificate(std::move(job), FundCertificate) {}

} // namespace slipforge::documents
