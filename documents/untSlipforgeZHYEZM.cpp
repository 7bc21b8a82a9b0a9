/*
 * Supplies the fixed wording and measurements of the balance certificate for asset management
 * plans, in Chinese and in English. One constant description holds them all, and the constructor
 * hands it with the job to the shared certificate base, so this class adds no steps of its own.
 */
#include "untSlipforgeZHYEZM.h"

namespace slipforge::documents {

namespace {

using Slot = BalanceCertificate::Slot;

// Each sentence template has its own slot list, given in the order of its "%s" markers. The
// Chinese text names the date first, then the name and ID number; the English text names the date
// last. Rewording that moves a marker must move its slot too. The notices are broken into lines by
// hand, in mid-sentence, so longer wording means dividing the lines again. The pairs in
// chineseSignature and chineseDate both add up to 186.80. Designated initializers must stay in the
// order in which Description declares its fields.
const BalanceCertificate::Description PlanCertificate{
    .title = QStringLiteral("账户余额证明"),
    .issuer = QStringLiteral("澄川财富资产管理有限公司"),
    .kind = QStringLiteral("资产管理计划账户余额证明"),
    .chineseSentence = {QStringLiteral(
                            "　　兹证明截止%s，投资者%s女士/先生，（身份证号：%s），持有的澄川财富资产管理有限公司"
                            "的资产管理计划份额及该等份额的资产总值如下："),
                        {Slot::Date, Slot::Name, Slot::IdNumber}},
    .englishSentence = {QStringLiteral("This is to certify the account balance and value of asset management "
                                       "programmes held by Ms. /Mr. %s(ID:%s) effective as of %s. The account managed "
                                       "by ZQV Asset Management Co, Ltd is as follows:"),
                        {Slot::Name, Slot::IdNumber, Slot::Date}},
    .englishPlacement = {{67, 97, 127, 157}, {97, 127, 157}},

    .chineseSentenceWidth = 147.11,
    .chineseHeadings = {QStringLiteral("名称"), QStringLiteral("份额(份)"), QStringLiteral("份额净值(元)"),
                        QStringLiteral("份额总值(元)")},
    .chineseFooterHeight = 82.02,
    .chineseNoticeLine1 =
        QStringLiteral("本证明仅证明在上述截止日期该投资者所持有的资产管理计划份额及该等份额的资产总值，并不作为"),
    .chineseNoticeLine2 = {182.83, QStringLiteral("该投资者持有资产管理计划份额的权利凭证。对本证明中任何内容的添加、"
                                                  "修改、涂改均使本证明无效。")},
    .chineseSignature = {138.91, 47.89},
    .chineseDate = {159.81, 26.99},
    .chineseSealTop = 46.57,

    .englishHeaderHeight = 60.33,
    .englishSalutationTop = 17.73,
    .englishSentenceLines = {{{25.66, 157.43}, {33.60, 90.22}, {41.54, 73.82}}},
    .englishHeading = {.cells = 50.54, .firstLines = {53.18, 53.18, 51.33, 51.06}, .secondLines = 55.30},
    .englishNameHeading = {9.79, QStringLiteral("Name")},
    .englishTitle = QStringLiteral("Certificate of Account Balance"),
    .englishNoticeLeft = 8.20,
    .englishNotice = {{
        {181.24, QStringLiteral("This Certificate is only intended to show the number of asset management programmes "
                                "and the total value held by ")},
        {182.56, QStringLiteral("the investor at the point in time outlined above. This Certificate does not serve as "
                                "a title voucher of the asset shares ")},
        {186.27, QStringLiteral("held by the investor. This Certificate will be invalid upon any amendment, change or "
                                "alteration made hereto to hereon.")},
        {186.00, QStringLiteral("This Certificate is issued to the holder only and shall be kept in strict "
                                "confidence. This Certificate shall not lead to any ")},
        {99.48, QStringLiteral("obligation on the part of the ZQV Asset Management Co., Ltd.")},
    }},
    .englishSignature = {135.47, 53.71, QStringLiteral("ZQV Asset Management Co., Ltd")},
    .pageFooterHeight = 9.26,
};

} // namespace

// The job is moved into the base, so the parameter must not be read after this initializer.
TfrmSlipforgeZHYEZM::TfrmSlipforgeZHYEZM(JobContext job) : BalanceCertificate(std::move(job), PlanCertificate) {}

} // namespace slipforge::documents
