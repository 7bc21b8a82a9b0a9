#include "untSlipforgeZHYEZM.h"

namespace slipforge::documents {

using docframe::Align;
using docframe::BandKind;
using docframe::PictureFit;
using docframe::Sizing;

TfrmSlipforgeZHYEZM::TfrmSlipforgeZHYEZM(JobContext job)
    : BalanceCertificate(
          std::move(job),
          {QStringLiteral("　　兹证明截止%s，投资者%s女士/先生，（身份证号：%s），持有的澄川财富资产管理有限公司的资产"
                          "管理计划份额及该等份额的资产总值如下："),
           {Slot::Date, Slot::Name, Slot::IdNumber}},
          {QStringLiteral("This is to certify the account balance and value of asset management programmes held by "
                          "Ms. /Mr. %s(ID:%s) effective as of %s. The account managed by ZQV Asset Management Co, "
                          "Ltd is as follows:"),
           {Slot::Name, Slot::IdNumber, Slot::Date}},
          {{67, 97, 127, 157}, {97, 127, 157}}) {
    describe(QStringLiteral("账户余额证明"), QStringLiteral("澄川财富资产管理有限公司"), QStringLiteral("资产管理计划账户余额证明"));
    addBannerBand(QStringLiteral("QRBand1"));

    auto* QRBand2 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand2"), 49.74);
    QRBand2->addLabel("lblTitle", {0.79, 5.82, 198.44, 5.82}, Song16Bold, Align::Centre, Sizing::Fixed, "账户余额证明");
    lbl5 = QRBand2->addLabel("lbl5", {8.47, 15.35, 16.14, 4.50}, Song11, Align::Left, Sizing::Auto, "敬启者：");
    lbl6 = QRBand2->addLabel("lbl6", {8.47, 22.49, 102.39, 4.50}, Song11, Align::Left, Sizing::Auto, "");
    lbl7 = QRBand2->addLabel("lbl7", {8.47, 29.63, 147.11, 4.50}, Song11, Align::Left, Sizing::Auto, "");
    QRBand2->addShape("QRShape1", {8.47, 42.86, 53.18, 6.88});
    QRBand2->addShape("QRShape2", {61.38, 42.86, 47.62, 6.88});
    QRBand2->addShape("QRShape3", {108.74, 42.86, 36.25, 6.88});
    QRBand2->addShape("QRShape4", {144.73, 42.86, 47.62, 6.88});
    QRBand2->addLabel("lblFundName", {9.53, 44.45, 51.06, 4.23}, Song11, Align::Left, Sizing::Fixed, "名称");
    QRBand2->addLabel("lblShares", {62.44, 44.45, 45.51, 4.23}, Song11, Align::Left, Sizing::Fixed, "份额(份)");
    QRBand2->addLabel("lblNetValue", {109.80, 44.45, 34.13, 4.23}, Song11, Align::Left, Sizing::Fixed, "份额净值(元)");
    QRBand2->addLabel("lblBalance", {145.79, 44.45, 45.24, 4.23}, Song11, Align::Left, Sizing::Fixed, "份额总值(元)");
    QRLabel18 = QRBand2->addLabel("QRLabel18", {8.47, 36.78, 147.11, 4.50}, Song11, Align::Left, Sizing::Auto, "");

    addChineseHoldings(QRBand2);

    auto* QRBand3 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand3"), 82.02);
    QRSubDetail1->footerBand = QRBand3;
    QRBand3->addLabel("lbl1", {16.40, 5.29, 174.89, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "本证明仅证明在上述截止日期该投资者所持有的资产管理计划份额及该等份额的资产总值，并不作为");
    QRBand3->addLabel("lbl2", {8.73, 13.23, 182.83, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "该投资者持有资产管理计划份额的权利凭证。对本证明中任何内容的添加、修改、涂改均使本证明无效。");
    QRBand3->addLabel("lbl3", {16.40, 21.17, 139.17, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "本证明仅向您出具，并应严格保密。本证明并不导致本公司承担任何法律责任。");
    QRBand3->addLabel("lbl4", {138.91, 32.54, 47.89, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "澄川财富资产管理有限公司");
    lbl8 = QRBand3->addLabel("lbl8", {159.81, 40.48, 26.99, 4.50}, Song11, Align::Right, Sizing::Auto, "");
    QRBand3->addShape("QRShape17", {8.47, -0.26, 183.89, 0.26});
    addSeal(QRBand3, QStringLiteral("QRImage2"), 148.70, 46.57);

    auto* QRBand4 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand4"), 60.33);
    QRBand4->forceNewPage = true;
    QRLabel1 = QRBand4->addLabel("QRLabel1", {8.47, 17.73, 44.45, 5.29}, Times12, Align::Left, Sizing::Auto,
                                 "To Whom It May Concern,");
    QRLabel2 = QRBand4->addLabel("QRLabel2", {8.47, 25.66, 157.43, 5.29}, Times12, Align::Left, Sizing::Auto, "");
    QRLabel3 = QRBand4->addLabel("QRLabel3", {8.47, 33.60, 90.22, 5.29}, Times12, Align::Left, Sizing::Auto, "");
    QRBand4->addShape("QRShape9", {8.47, 50.54, 53.18, 9.79});
    QRBand4->addShape("QRShape10", {61.38, 50.54, 47.62, 9.79});
    QRBand4->addShape("QRShape11", {108.74, 50.54, 36.25, 9.79});
    QRBand4->addShape("QRShape12", {144.73, 50.54, 47.62, 9.79});
    QRBand4->addLabel("QRLabel4", {9.53, 53.18, 9.79, 4.76}, Times11, Align::Left, Sizing::Auto, "Name");
    QRBand4->addLabel("QRLabel5", {62.44, 53.18, 8.47, 4.76}, Times11, Align::Left, Sizing::Auto, "Units");
    QRBand4->addLabel("QRLabel6", {110.33, 51.33, 34.13, 4.76}, Times11, Align::Left, Sizing::Auto,
                      "Net Asset Value Per ");
    QRBand4->addLabel("QRLabel7", {145.52, 51.06, 32.54, 4.76}, Times11, Align::Left, Sizing::Auto,
                      "Total Value of Fund ");
    QRBand4->addLabel("QRLabel8", {0.79, 5.82, 198.44, 6.61}, Times16Bold, Align::Centre, Sizing::Fixed,
                      "Certificate of Account Balance");
    QRBand4->addLabel("lbl9", {110.33, 55.30, 18.26, 4.76}, Times11, Align::Left, Sizing::Auto, "Unit(RMB)");
    QRBand4->addLabel("QRLabel10", {145.52, 55.30, 19.84, 4.76}, Times11, Align::Left, Sizing::Auto, "Units(RMB)");
    QRLabel9 = QRBand4->addLabel("QRLabel9", {8.47, 41.54, 73.82, 5.29}, Times12, Align::Left, Sizing::Auto, "");

    addEnglishHoldings(QRBand4);

    auto* QRBand5 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand5"), 97.63);
    QRSubDetail2->footerBand = QRBand5;
    QRBand5->addLabel("QRLabel11", {8.20, 5.29, 181.24, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "This Certificate is only intended to show the number of asset management programmes and the "
                      "total value held by ");
    QRBand5->addLabel("QRLabel12", {8.20, 11.91, 182.56, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "the investor at the point in time outlined above. This Certificate does not serve as a title "
                      "voucher of the asset shares ");
    QRBand5->addLabel("QRLabel13", {8.20, 18.52, 186.27, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "held by the investor. This Certificate will be invalid upon any amendment, change or "
                      "alteration made hereto to hereon.");
    QRBand5->addLabel("QRLabel14", {135.47, 48.95, 53.71, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "ZQV Asset Management Co., Ltd");
    QRBand5->addLabel("QRLabel15", {8.20, 25.14, 186.00, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "This Certificate is issued to the holder only and shall be kept in strict confidence. This "
                      "Certificate shall not lead to any ");
    QRBand5->addLabel("QRLabel16", {8.20, 31.75, 99.48, 5.29}, Times12, Align::Left, Sizing::Auto,
                      "obligation on the part of the ZQV Asset Management Co., Ltd.");
    QRBand5->addLabel("QRLabel17", {172.77, 42.33, 16.40, 5.29}, Times12, Align::Left, Sizing::Auto, "Issued by:");
    lbl10 = QRBand5->addLabel("lbl10", {166.16, 55.56, 23.02, 5.29}, Times12, Align::Right, Sizing::Auto, "");
    QRBand5->addShape("QRShape18", {8.47, -0.26, 183.89, 0.26});
    addSeal(QRBand5, QStringLiteral("QRImage1"), 148.70, 62.71);

    auto* QRBand6 = addBand(BandKind::PageFooter, QStringLiteral("QRBand6"), 9.26);
    addFooterLines(QRBand6, 2.91);
}

} // namespace slipforge::documents
