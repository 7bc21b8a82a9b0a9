#include "BalanceCertificate.h"

#include "ColumnTable.h"
#include "DetailRows.h"
#include "job/DateStyle.h"
#include "job/Gbk.h"
#include "job/Record.h"
#include "job/WrappingBox.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace slipforge::documents {

using docframe::Align;
using docframe::BandKind;
using docframe::FontSpec;
using docframe::Sizing;
using docframe::StructureRole;

namespace {

using Span = BalanceCertificate::Span;
using Words = BalanceCertificate::Words;

// The wrapping box's width for the certifying sentences, in pixels.
constexpr int SentenceWidthPx = 550;
// Only the first three visual lines of a sentence have a label.
constexpr int SentenceLabelCount = 3;

const std::string HoldingsTableName = "mdtTemp2";
constexpr char HoldingsRecordType = '2';

const FontSpec Song11{QStringLiteral("宋体"), 11};
const FontSpec Song16Bold{QStringLiteral("宋体"), 16, true};
const FontSpec Times11{QStringLiteral("Times New Roman"), 11};
const FontSpec Times12{QStringLiteral("Times New Roman"), 12};
const FontSpec Times16Bold{QStringLiteral("Times New Roman"), 16, true};

enum Section { Chinese, English };

// Each section's holdings are a table of their own. The English headings run
// over two lines, so their cells are taller.
const std::array<ColumnTable, 2> HoldingsTables{{
    {.number = 1, .headingHeightMm = 6.88, .rowCellTopMm = -0.26, .rowCellHeightMm = 6.88},
    {.number = 2, .headingHeightMm = 9.79, .rowCellTopMm = -0.26, .rowCellHeightMm = 6.88},
}};

// The elements one section gives one holdings column.
struct ColumnElements {
    const char* headingShape;
    const char* headingLabel;
    const char* rowShape;
    const char* dataText;
};

// A heading's second line, below the first.
struct SecondHeadingLine {
    const char* name;
    Words words;
};

// One column of the holdings table: its cells span the same width in both
// sections and in both certificates.
struct HoldingsColumn {
    ColumnSpan cell;
    Span chineseHeading;
    double englishHeadingLeft;
    // None for the name column, which each certificate words itself.
    std::optional<Words> englishHeading;
    std::optional<SecondHeadingLine> englishSecondLine;
    Span dataText;
    Align alignment;
    const char* dataColumn;
    std::array<ColumnElements, 2> elements; // by Section
};

// clang-format off
const std::array<HoldingsColumn, 4> HoldingsColumns{{
    {{8.47, 53.18}, {9.53, 51.06}, 9.53, std::nullopt, std::nullopt, {9.79, 50.54}, Align::Centre, "c_col3",
     {{{"QRShape1", "lblFundName", "QRShape5", "QRDBText1"}, {"QRShape9", "QRLabel4", "QRShape13", "QRDBText5"}}}},
    {{61.38, 47.62}, {62.44, 45.51}, 62.44, Words{8.47, QStringLiteral("Units")}, std::nullopt, {62.71, 44.98},
     Align::Right, "c_col6",
     {{{"QRShape2", "lblShares", "QRShape6", "QRDBText2"}, {"QRShape10", "QRLabel5", "QRShape14", "QRDBText6"}}}},
    {{108.74, 36.25}, {109.80, 34.13}, 110.33, Words{34.13, QStringLiteral("Net Asset Value Per ")},
     SecondHeadingLine{"lbl9", {18.26, QStringLiteral("Unit(RMB)")}}, {109.80, 33.87}, Align::Centre, "c_col10",
     {{{"QRShape3", "lblNetValue", "QRShape7", "QRDBText3"}, {"QRShape11", "QRLabel6", "QRShape15", "QRDBText7"}}}},
    {{144.73, 47.62}, {145.79, 45.24}, 145.52, Words{32.54, QStringLiteral("Total Value of Fund ")},
     SecondHeadingLine{"QRLabel10", {19.84, QStringLiteral("Units(RMB)")}}, {145.79, 45.24}, Align::Right, "c_col12",
     {{{"QRShape4", "lblBalance", "QRShape8", "QRDBText4"}, {"QRShape12", "QRLabel7", "QRShape16", "QRDBText8"}}}},
}};
// clang-format on

void addHeadingCells(docframe::Band* header, Section section, double top) {
    for (const HoldingsColumn& column : HoldingsColumns)
        HoldingsTables[section].addHeadingCell(*header, column.elements[section].headingShape, column.cell, top);
}

} // namespace

// Each row's cells start one pixel above the band and are one pixel taller, so
// their top edge lies on the bottom edge of the heading cells or of the row
// above: adjacent rows share one line.
const docframe::SubDetailBand* BalanceCertificate::addHoldingsRows(const QString& name, const docframe::Band* header,
                                                                   const docframe::Band* footer, int section) {
    const ColumnTable& table = HoldingsTables[section];
    docframe::SubDetailBand* rows = addSubDetail(name, 6.61, header, footer);
    for (const HoldingsColumn& column : HoldingsColumns)
        table.addRowCell(*rows, column.elements[section].rowShape, column.cell);
    for (std::size_t i = 0; i < HoldingsColumns.size(); ++i) {
        const HoldingsColumn& column = HoldingsColumns[i];
        table.addRowText(*rows, i, column.elements[section].dataText,
                         {column.dataText.left, 1.32, column.dataText.width, 4.23}, Song11, column.alignment,
                         column.dataColumn);
    }
    return rows;
}

BalanceCertificate::BalanceCertificate(JobContext job, const Description& description)
    : SlipDocument(std::move(job)), chinese_(description.chineseSentence), english_(description.englishSentence),
      englishPlacement_(description.englishPlacement) {
    describe(description.title, description.issuer, description.kind);
    // The banner across the top of every page.
    addBannerBand(QStringLiteral("QRBand1"));
    layChineseSection(description);
    layEnglishSection(description);
    // The company's contacts at the foot of every page.
    docframe::Band* QRBand6 = addBand(BandKind::PageFooter, QStringLiteral("QRBand6"), description.pageFooterHeight);
    addFooterLines(QRBand6, 2.91);

    BeforePrint = [this](docframe::Fill& fill, bool& printReport) { QuickRepBeforePrint(fill, printReport); };
}

void BalanceCertificate::layChineseSection(const Description& d) {
    // Above the Chinese holdings: heading, salutation, certifying sentence and column headings.
    docframe::Band* QRBand2 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand2"), 49.74);
    QRBand2->addLabel("lblTitle", {0.79, 5.82, 198.44, 5.82}, Song16Bold, Align::Centre, Sizing::Fixed, d.title)
        .role(StructureRole::Heading);
    lbl5 = QRBand2->addLabel("lbl5", {8.47, 15.35, 16.14, 4.50}, Song11, Align::Left, Sizing::Auto, "敬启者：");
    lbl6 = QRBand2->addLabel("lbl6", {8.47, 22.49, 102.39, 4.50}, Song11, Align::Left, Sizing::Auto, "");
    // The sentence reads as one paragraph over its lines.
    lbl7 = QRBand2->addLabel("lbl7", {8.47, 29.63, d.chineseSentenceWidth, 4.50}, Song11, Align::Left, Sizing::Auto, "")
               .readsOn(lbl6->name());
    addHeadingCells(QRBand2, Chinese, 42.86);
    for (std::size_t i = 0; i < HoldingsColumns.size(); ++i) {
        const HoldingsColumn& column = HoldingsColumns[i];
        HoldingsTables[Chinese].addCaption(*QRBand2, i, column.elements[Chinese].headingLabel,
                                           {column.chineseHeading.left, 44.45, column.chineseHeading.width, 4.23},
                                           Song11, Align::Left, Sizing::Fixed, d.chineseHeadings[i]);
    }
    QRLabel18 =
        QRBand2
            ->addLabel("QRLabel18", {8.47, 36.78, d.chineseSentenceWidth, 4.50}, Song11, Align::Left, Sizing::Auto, "")
            .readsOn(lbl6->name());

    // The Chinese section's holdings, a row a holding, and below them the
    // notice, signature, date and seal: the footer band comes first, for the
    // rows' band to name it.
    docframe::Band* QRBand3 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand3"), d.chineseFooterHeight);
    QRSubDetail1 = addHoldingsRows(QStringLiteral("QRSubDetail1"), QRBand2, QRBand3, Chinese);
    QRBand3->addLabel("lbl1", {16.40, 5.29, 174.89, 4.50}, Song11, Align::Left, Sizing::Auto, d.chineseNoticeLine1);
    QRBand3
        ->addLabel("lbl2", {8.73, 13.23, d.chineseNoticeLine2.width, 4.50}, Song11, Align::Left, Sizing::Auto,
                   d.chineseNoticeLine2.caption)
        .readsOn("lbl1");
    QRBand3->addLabel("lbl3", {16.40, 21.17, 139.17, 4.50}, Song11, Align::Left, Sizing::Auto,
                      "本证明仅向您出具，并应严格保密。本证明并不导致本公司承担任何法律责任。");
    QRBand3->addLabel("lbl4", {d.chineseSignature.left, 32.54, d.chineseSignature.width, 4.50}, Song11, Align::Left,
                      Sizing::Auto, d.issuer);
    lbl8 = QRBand3->addLabel("lbl8", {d.chineseDate.left, 40.48, d.chineseDate.width, 4.50}, Song11, Align::Right,
                             Sizing::Auto, "");
    QRBand3->addShape("QRShape17", {8.47, -0.26, 183.89, 0.26});
    addSeal(QRBand3, QStringLiteral("QRImage2"), 148.70, d.chineseSealTop);
}

void BalanceCertificate::layEnglishSection(const Description& d) {
    // Above the English holdings, on a page of its own: salutation, certifying
    // sentence, column headings and title.
    docframe::Band* QRBand4 = addBand(BandKind::GroupHeader, QStringLiteral("QRBand4"), d.englishHeaderHeight);
    QRBand4->setForceNewPage();
    QRBand4->setLanguage(QStringLiteral("en"));
    QRLabel1 = QRBand4->addLabel("QRLabel1", {8.47, d.englishSalutationTop, 44.45, 5.29}, Times12, Align::Left,
                                 Sizing::Auto, "To Whom It May Concern,");
    const auto addSentenceLine = [&](const char* name, const LineBox& line) {
        return QRBand4->addLabel(name, {8.47, line.top, line.width, 5.29}, Times12, Align::Left, Sizing::Auto, "");
    };
    QRLabel2 = addSentenceLine("QRLabel2", d.englishSentenceLines[0]);
    QRLabel3 = addSentenceLine("QRLabel3", d.englishSentenceLines[1]).readsOn(QRLabel2->name());
    const EnglishHeadingTops& tops = d.englishHeading;
    addHeadingCells(QRBand4, English, tops.cells);
    for (std::size_t i = 0; i < HoldingsColumns.size(); ++i) {
        const HoldingsColumn& column = HoldingsColumns[i];
        const Words& words = column.englishHeading.value_or(d.englishNameHeading);
        HoldingsTables[English].addCaption(*QRBand4, i, column.elements[English].headingLabel,
                                           {column.englishHeadingLeft, tops.firstLines[i], words.width, 4.76}, Times11,
                                           Align::Left, Sizing::Auto, words.caption);
    }
    // The layout paints the title between the headings' first and second lines.
    QRBand4->addLabel("QRLabel8", {0.79, 5.82, 198.44, 6.61}, Times16Bold, Align::Centre, Sizing::Fixed, d.englishTitle)
        .role(StructureRole::Heading);
    for (std::size_t i = 0; i < HoldingsColumns.size(); ++i) {
        const HoldingsColumn& column = HoldingsColumns[i];
        if (!column.englishSecondLine) continue;
        const SecondHeadingLine& line = *column.englishSecondLine;
        HoldingsTables[English].addCaption(*QRBand4, i, line.name,
                                           {column.englishHeadingLeft, tops.secondLines, line.words.width, 4.76},
                                           Times11, Align::Left, Sizing::Auto, line.words.caption);
    }
    QRLabel9 = addSentenceLine("QRLabel9", d.englishSentenceLines[2]).readsOn(QRLabel2->name());

    // The English section's holdings, a row a holding, and below them the
    // notice, signature, date and seal.
    docframe::Band* QRBand5 = addBand(BandKind::GroupFooter, QStringLiteral("QRBand5"), 97.63);
    QRBand5->setLanguage(QStringLiteral("en"));
    QRSubDetail2 = addHoldingsRows(QStringLiteral("QRSubDetail2"), QRBand4, QRBand5, English);
    // The notice is two paragraphs, each over lines of its own.
    const auto addNoticeLine = [&](const char* name, double top, const Words& words, const char* readsOn) {
        QRBand5
            ->addLabel(name, {d.englishNoticeLeft, top, words.width, 5.29}, Times12, Align::Left, Sizing::Auto,
                       words.caption)
            .readsOn(QString::fromLatin1(readsOn));
    };
    addNoticeLine("QRLabel11", 5.29, d.englishNotice[0], "");
    addNoticeLine("QRLabel12", 11.91, d.englishNotice[1], "QRLabel11");
    addNoticeLine("QRLabel13", 18.52, d.englishNotice[2], "QRLabel11");
    // Painted amid the notice, as the layout has it; it reads after "Issued by:".
    QRBand5
        ->addLabel("QRLabel14", {d.englishSignature.left, 48.95, d.englishSignature.width, 5.29}, Times12, Align::Left,
                   Sizing::Auto, d.englishSignature.caption)
        .readsOn("QRLabel17");
    addNoticeLine("QRLabel15", 25.14, d.englishNotice[3], "");
    addNoticeLine("QRLabel16", 31.75, d.englishNotice[4], "QRLabel15");
    QRBand5->addLabel("QRLabel17", {172.77, 42.33, 16.40, 5.29}, Times12, Align::Left, Sizing::Auto, "Issued by:");
    lbl10 = QRBand5->addLabel("lbl10", {166.16, 55.56, 23.02, 5.29}, Times12, Align::Right, Sizing::Auto, "");
    QRBand5->addShape("QRShape18", {8.47, -0.26, 183.89, 0.26});
    addSeal(QRBand5, QStringLiteral("QRImage1"), 148.70, 62.71);
}

void BalanceCertificate::QuickRepBeforePrint(docframe::Fill& fill, bool& /*printReport*/) const {
    fillCommonValues(fill);

    SentenceValues chineseValues;
    SentenceValues englishValues;
    const int HeaderLine = headerLine();
    for (const job::RecordField& field : headerRecordFields()) {
        if (field.followedByDelimiter) {
            switch (HeaderField(field.number)) {
            case HeaderField::CustomerName: chineseValues.name = field.value; break;
            case HeaderField::IdNumber:
                chineseValues.idNumber = field.value;
                englishValues.idNumber = field.value;
                break;
            case HeaderField::DocumentDate:
                chineseValues.date = formatHeaderDate(field, HeaderLine, job::DateStyle::Chinese);
                englishValues.date = formatHeaderDate(field, HeaderLine, job::DateStyle::English);
                fill.setCaption(*lbl8, job::fromGbk(chineseValues.date));
                fill.setCaption(*lbl10, job::fromGbk(englishValues.date));
                break;
            default: break;
            }
        }
        // The English name is the one value also taken as the record's last field.
        if (isField(field, HeaderField::EnglishName)) englishValues.name = field.value;
    }

    nameCustomer(fill, job::fromGbk(chineseValues.name));
    breakSentence(fill, formatSentence(chinese_, chineseValues), {lbl5, {lbl6, lbl7, QRLabel18}}, ChinesePlacement);
    breakSentence(fill, formatSentence(english_, englishValues), {QRLabel1, {QRLabel2, QRLabel3, QRLabel9}},
                  englishPlacement_);

    // Both sections list the same holdings.
    const auto holdings =
        std::make_shared<DetailRows>(job::LoadDetailTable(job_.recordSource(), HoldingsTableName, HoldingsRecordType));
    fill.setRows(*QRSubDetail1, holdings);
    fill.setRows(*QRSubDetail2, holdings);
}

// Substitutes in GBK so that job values reach the wrapping box byte for byte.
// A '%' byte never occurs inside a GBK double-byte character (its second byte
// is at least 0x40), so every "%s" found is a placeholder; values are not
// searched again, so a "%s" inside a value stays as it is.
std::string BalanceCertificate::formatSentence(const SentencePattern& pattern, const SentenceValues& values) {
    const std::string text = job::toGbk(pattern.text);
    std::string sentence;
    std::size_t from = 0;
    for (Slot slot : pattern.arguments) {
        const std::size_t placeholder = text.find("%s", from);
        if (placeholder == std::string::npos)
            throw std::logic_error("certifying sentence pattern has fewer placeholders than arguments");
        sentence.append(text, from, placeholder - from);
        switch (slot) {
        case Slot::Date: sentence += values.date; break;
        case Slot::Name: sentence += values.name; break;
        case Slot::IdNumber: sentence += values.idNumber; break;
        }
        from = placeholder + 2;
    }
    sentence.append(text, from);
    return sentence;
}

void BalanceCertificate::breakSentence(docframe::Fill& fill, const std::string& sentence, const SentenceLabels& labels,
                                       const SentencePlacement& placement) {
    job::WrappingBox box;
    box.setWidth(SentenceWidthPx);
    box.setText(sentence);
    const int shown = std::min(box.count(), SentenceLabelCount);
    for (int n = 1; n <= shown; ++n) fill.setCaption(*labels.lines[n - 1], job::fromGbk(box.line(n)));

    if (box.count() >= SentenceLabelCount) {
        fill.setTopPx(*labels.salutation, placement.threeOrMoreLines[0]);
        for (std::size_t i = 0; i < labels.lines.size(); ++i)
            fill.setTopPx(*labels.lines[i], placement.threeOrMoreLines[i + 1]);
    } else {
        fill.setTopPx(*labels.salutation, placement.fewerLines[0]);
        fill.setTopPx(*labels.lines[0], placement.fewerLines[1]);
        fill.setTopPx(*labels.lines[1], placement.fewerLines[2]);
    }
}

} // namespace slipforge::documents
