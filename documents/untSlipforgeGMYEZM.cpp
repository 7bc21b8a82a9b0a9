#include "untSlipforgeGMYEZM.h"

namespace slipforge::documents {

using docframe::Align;
using docframe::BandKind;
using docframe::PictureFit;
using docframe::Sizing;

TfrmSlipforgeGMYEZM::TfrmSlipforgeGMYEZM(JobContext job)
    : BalanceCertificate(
          std::move(job),
          {QStringLiteral("　　兹证明截止%s，投资者%s，（身份证号：%s)，持有的澄川基金管理有限公司的基金份额及该等份额的"
                          "资产总值如下："),
           {Slot::Date, Slot::Name, Slot::IdNumber}},
          {QStringLiteral("This is to certify that, effective as of %s, the account balance and value of fund units "
                          "held by %s(ID:%s),in funds managed by ZQV Fund Management Co, Ltd are as follows:"),
           {Slot::Date, Slot::Name, Slot::IdNumber}},
          {{61, 86, 111, 136}, {86, 111, 136}}) {
    describe(QStringLiteral("基金账户余额证明"), QStringLiteral("澄川基金管理有限公司"), QStringLiteral("基金账户余额证明"));
    addBannerBand(QStringLiteral("QRBand1"));

    auto* QRBand2 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand2"), 49.74);
    QRBand2->addLabel("lblTitle", {0.79, 5.82, 198.44, 5.82}, Song16Bold, Align::Centre, Sizing::Fixed, "基金账户余额证明");
    lbl5 = QRBand2->addLabel("lbl5", {8.47, 15.35, 16.14, 4.50}, Song11, Align::Left, Sizing::Auto, "敬启者：");
    lbl6 = QRBand2->addLabel("lbl6", {8.47, 22.49, 102.39, 4.50}, Song11, Align::Left, Sizing::Auto, "");
    lbl7 = QRBand2->addLabel("lbl7", {8.47, 29.63, 103.45, 4.50}, Song11, Align::Left, Sizing::Auto, "");
    QRBand2->addShape("QRShape1", {8.47, 42.86, 53.18, 6.88});
    QRBand2->addShape("QRShape2", {61.38, 42.86, 47.62, 6.88});
    QRBand2->addShape("QRShape3", {108.74, 42.86, 36.25, 6.88});
    QRBand2->addShape("QRShape4", {144.73, 42.86, 47.62, 6.88});
    QRBand2->addLabel("lblFundName", {9.53, 44.45, 51.06, 4.23}, Song11, Align::Left, Sizing::Fixed, "基金名称");
    QRBand2->addLabel("lblShares", {62.44, 44.45, 45.51, 4.23}, Song11, Align::Left, Sizing::Fixed, "基金份额(份)");
    QRBand2->addLabel("lblNetValue", {109.80, 44.45, 34.13, 4.23}, Song11, Align::Left, Sizing::Fixed,
                      "基金份额净值(元)");
    QRBand2->addLabel("lblBalance", {145.79, 44.45, 45.24, 4.23}, Song11, Align::Left, Sizing::Fixed,
                      "基金份额总值(元)");
    QRLabel18 = QRBand2->addLabel("QRLabel18", {8.47, 36.78, 103.45, 4.50}, Song11, Align::Left, Sizing::Auto, "");

    addChineseHoldings(QRBand2);

    auto* QRBand3 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand3"), 83.34);
    QRSubDetail1->footerBand = QRBand3;
    QRBand3->addLabel("lbl1", {16.40, 5.29, 174.89, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "本证明仅证明在上述截止日期该投资者所持有的基金份额及该等份额的资产总值，并不作为该投资者");
    QRBand3->addLabel("lbl2", {8.73, 13.23, 151.08, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "持有基金份额的权利凭证。对本证明中任何内容的添加、修改、涂改均使本证明无效。");
    QRBand3->addLabel("lbl3", {16.40, 21.17, 139.17, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "本证明仅向您出具，并应严格保密。本证明并不导致本公司承担任何法律责任。");
    QRBand3->addLabel("lbl4", {146.84, 32.54, 39.95, 4.50}, Song11, Align::Left, Sizing::Auto, "澄川基金管理有限公司");
    lbl8 = QRBand3->addLabel("lbl8", {157.69, 40.48, 29.10, 4.50}, Song11, Align::Right, Sizing::Auto, "");
    QRBand3->addShape("QRShape17", {8.47, -0.26, 183.89, 0.26});
    addSeal(QRBand3, QStringLiteral("QRImage2"), 148.70, 46.83);

    auto* QRBand4 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand4"), 52.12);
    QRBand4->forceNewPage = true;
    QRLabel1 = QRBand4->addLabel("QRLabel1", {8.47, 16.14, 44.45, 5.29}, Times12, Align::Left, Sizing::Auto,
                                 "To Whom It May Concern,");
    QRLabel2 = QRBand4->addLabel("QRLabel2", {8.47, 22.75, 145.26, 5.29}, Times12, Align::Left, Sizing::Auto, "");
    QRLabel3 = QRBand4->addLabel("QRLabel3", {8.47, 29.37, 128.06, 5.29}, Times12, Align::Left, Sizing::Auto, "");
    QRBand4->addShape("QRShape9", {8.47, 42.33, 53.18, 9.79});
    QRBand4->addShape("QRShape10", {61.38, 42.33, 47.62, 9.79});
    QRBand4->addShape("QRShape11", {108.74, 42.33, 36.25, 9.79});
    QRBand4->addShape("QRShape12", {144.73, 42.33, 47.62, 9.79});
    QRBand4->addLabel("QRLabel4", {9.53, 44.98, 21.96, 4.76}, Times11, Align::Left, Sizing::Auto, "Name of fund");
    QRBand4->addLabel("QRLabel5", {62.44, 44.98, 8.47, 4.76}, Times11, Align::Left, Sizing::Auto, "Units");
    QRBand4->addLabel("QRLabel6", {110.33, 43.13, 34.13, 4.76}, Times11, Align::Left, Sizing::Auto,
                      "Net Asset Value Per ");
    QRBand4->addLabel("QRLabel7", {145.52, 42.86, 32.54, 4.76}, Times11, Align::Left, Sizing::Auto,
                      "Total Value of Fund ");
    QRBand4->addLabel("QRLabel8", {0.79, 5.82, 198.44, 6.61}, Times16Bold, Align::Centre, Sizing::Fixed,
                      "Certificate  Of  Account  Balance");
    QRBand4->addLabel("lbl9", {110.33, 47.10, 18.26, 4.76}, Times11, Align::Left, Sizing::Auto, "Unit(RMB)");
    QRBand4->addLabel("QRLabel10", {145.52, 47.10, 19.84, 4.76}, Times11, Align::Left, Sizing::Auto, "Units(RMB)");
    QRLabel9 = QRBand4->addLabel("QRLabel9", {8.47, 35.98, 128.06, 5.29}, Times12, Align::Left, Sizing::Auto, "");

    addEnglishHoldings(QRBand4);

    auto* QRBand5 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand5"), 97.63);
    QRSubDetail2->footerBand = QRBand5;
    QRBand5->addLabel("QRLabel11", {10.05, 5.29, 178.86, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "This Certificate is only intended to show the number of fund units and total value of the "
                      "units held by the Investor ");
    QRBand5->addLabel("QRLabel12", {10.05, 11.91, 180.71, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "at the point in time outlined above. This Certificate does not serve as a title voucher of "
                      "the fund shares held by the ");
    QRBand5->addLabel("QRLabel13", {10.05, 18.52, 167.22, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "Investor.This Certificate will be invalid upon any amendment, change or alteration made "
                      "hereto to hereon.");
    QRBand5->addLabel("QRLabel14", {136.26, 48.95, 52.92, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "ZQV Fund Management Co., Ltd");
    QRBand5->addLabel("QRLabel15", {10.05, 25.14, 178.33, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "This Certificate is issued to the holder only and shall be kept in strict confidence. This "
                      "Certificate shall not lead to");
    QRBand5->addLabel("QRLabel16", {10.05, 31.75, 105.30, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "any obligation on the part of the ZQV Fund Management Co., Ltd.");
    QRBand5->addLabel("QRLabel17", {172.77, 42.33, 16.40, 5.29}, Times12, Align::Left, Sizing::Auto, "Issued by:");
    lbl10 = QRBand5->addLabel("lbl10", {166.16, 55.56, 23.02, 5.29}, Times12, Align::Right, Sizing::Auto, "");
    QRBand5->addShape("QRShape18", {8.47, -0.26, 183.89, 0.26});
    addSeal(QRBand5, QStringLiteral("QRImage1"), 148.70, 62.71);

    auto* QRBand6 = addBand(BandKind::PageFooter, QStringLiteral("QRBand6"), 10.05);
    addFooterLines(QRBand6, 2.91);
}

} // namespace slipforge::documents
