#include "BalanceCertificate.h"

#include "DetailRows.h"
#include "job/DateStyle.h"
#include "job/Gbk.h"
#include "job/Record.h"

#include <algorithm>
#include <stdexcept>

namespace slipforge::documents {

using docframe::Align;
using docframe::FontSpec;

namespace {

// The wrapping box's width for the certifying sentences, in pixels.
constexpr int SentenceWidthPx = 550;
// Only the first three visual lines of a sentence have a label.
constexpr int SentenceLabelCount = 3;

const std::string HoldingsTableName = "mdtTemp2";
constexpr char HoldingsRecordType = '2';

} // namespace

const FontSpec BalanceCertificate::Song11{QStringLiteral("宋体"), 11};
const FontSpec BalanceCertificate::Song16Bold{QStringLiteral("宋体"), 16, true};
const FontSpec BalanceCertificate::Times11{QStringLiteral("Times New Roman"), 11};
const FontSpec BalanceCertificate::Times12{QStringLiteral("Times New Roman"), 12};
const FontSpec BalanceCertificate::Times16Bold{QStringLiteral("Times New Roman"), 16, true};

BalanceCertificate::BalanceCertificate(JobContext job, SentencePattern chinese, SentencePattern english,
                                       SentencePlacement englishPlacement)
    : SlipDocument(std::move(job)), chinese_(std::move(chinese)), english_(std::move(english)),
      englishPlacement_(englishPlacement) {
    sentenceBox_.setWidth(SentenceWidthPx);
    BeforePrint = [this](docframe::Fill& fill, bool& printReport) { QuickRepBeforePrint(fill, printReport); };
}

void BalanceCertificate::addChineseHoldings(docframe::Band* header) {
    QRSubDetail1 = addHoldingsRows(QStringLiteral("QRSubDetail1"), header, 5, 1);
}

void BalanceCertificate::addEnglishHoldings(docframe::Band* header) {
    QRSubDetail2 = addHoldingsRows(QStringLiteral("QRSubDetail2"), header, 13, 5);
}

// Each row's cells start one pixel above the band and are one pixel taller, so
// their top edge lies on the bottom edge of the heading cells or of the row
// above: adjacent rows share one line.
docframe::SubDetailBand* BalanceCertificate::addHoldingsRows(const QString& name, docframe::Band* header,
                                                             int firstShape, int firstDataText) {
    const auto shapeName = [firstShape](int cell) { return QStringLiteral("QRShape%1").arg(firstShape + cell); };
    const auto dataTextName = [firstDataText](int cell) {
        return QStringLiteral("QRDBText%1").arg(firstDataText + cell);
    };

    docframe::SubDetailBand* rows = addSubDetail(name, 6.61, header, nullptr);
    rows->addShape(shapeName(0), {8.47, -0.26, 53.18, 6.88});
    rows->addShape(shapeName(1), {61.38, -0.26, 47.62, 6.88});
    rows->addShape(shapeName(2), {108.74, -0.26, 36.25, 6.88});
    rows->addShape(shapeName(3), {144.73, -0.26, 47.62, 6.88});
    rows->addDataText(dataTextName(0), {9.79, 1.32, 50.54, 4.23}, Song11, Align::Centre, "c_col3");
    rows->addDataText(dataTextName(1), {62.71, 1.32, 44.98, 4.23}, Song11, Align::Right, "c_col6");
    rows->addDataText(dataTextName(2), {109.80, 1.32, 33.87, 4.23}, Song11, Align::Centre, "c_col10");
    rows->addDataText(dataTextName(3), {145.79, 1.32, 45.24, 4.23}, Song11, Align::Right, "c_col12");
    return rows;
}

void BalanceCertificate::QuickRepBeforePrint(docframe::Fill& fill, bool& /*printReport*/) {
    fillCommonValues(fill);

    SentenceValues chineseValues;
    SentenceValues englishValues;
    for (const job::RecordField& field : headerRecordFields()) {
        if (field.followedByDelimiter) {
            switch (field.number) {
            case 7:
                chineseValues.name = field.value;
                break;
            case 14:
                chineseValues.idNumber = field.value;
                englishValues.idNumber = field.value;
                break;
            case 43:
                chineseValues.date = formatHeaderDate(field, HeaderLine, job::DateStyle::Chinese);
                englishValues.date = formatHeaderDate(field, HeaderLine, job::DateStyle::English);
                fill.setCaption(*lbl8, job::fromGbk(chineseValues.date));
                fill.setCaption(*lbl10, job::fromGbk(englishValues.date));
                break;
            default:
                break;
            }
        }
        // The English name is the one value also taken as the record's last field.
        if (field.number == 46) englishValues.name = field.value;
    }

    nameCustomer(job::fromGbk(chineseValues.name));
    breakSentence(fill, formatSentence(chinese_, chineseValues), {lbl5, {lbl6, lbl7, QRLabel18}}, ChinesePlacement);
    breakSentence(fill, formatSentence(english_, englishValues), {QRLabel1, {QRLabel2, QRLabel3, QRLabel9}},
                  englishPlacement_);

    // Both sections list the same holdings.
    const auto holdings = std::make_shared<DetailRows>(
        job::LoadDetailTable(job_.recordSource(), HoldingsTableName, HoldingsRecordType));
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

void BalanceCertificate::breakSentence(docframe::Fill& fill, const std::string& sentence,
                                       const SentenceLabels& labels, const SentencePlacement& placement) {
    job::WrappingBox& box = sentenceBox_;
    box.clear();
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
