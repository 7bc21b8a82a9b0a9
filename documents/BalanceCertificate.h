#pragma once

#include "SlipDocument.h"
#include "docframe/Band.h"

#include <QString>

#include <array>
#include <string>

namespace slipforge::documents {

// The bilingual balance certificate: a Chinese section and an English section
// that starts a page of its own, each with a certifying sentence, the holdings
// table and a signature. The fund and the plan certificate share this layout
// and fill-in; a Description holds what tells them apart.
class BalanceCertificate : public SlipDocument {
public:
    // The values a certifying sentence is made of, in one language.
    enum class Slot { Date, Name, IdNumber };

    // A sentence whose "%s" placeholders take the slots in the order given.
    struct SentencePattern {
        QString text;
        std::array<Slot, 3> arguments;
    };

    // Tops, in design pixels, of the salutation and sentence lines 1 to 3 when
    // the sentence has three or more visual lines, and of the salutation and
    // lines 1 and 2 when it has fewer (line 3 then stays where it is, empty).
    struct SentencePlacement {
        std::array<int, 4> threeOrMoreLines;
        std::array<int, 3> fewerLines;
    };

    // Where a label stands across its band, in millimetres.
    struct Span {
        double left;
        double width;
    };
    // An auto-sized label's words and the width the layout gave it.
    struct Words {
        double width;
        QString caption;
    };
    struct LineBox {
        double top;
        double width;
    };
    struct PlacedWords {
        double left;
        double width;
        QString caption;
    };

    // The tops of the English holdings heading, which the plan certificate
    // places lower to make room for its longer sentence.
    struct EnglishHeadingTops {
        double cells;
        std::array<double, 4> firstLines; // one per column
        double secondLines;
    };

    // Everything in which one certificate differs from the other, in the
    // order the layout meets it.
    struct Description {
        // The document's title is also the Chinese heading (lblTitle); its
        // issuer also signs the Chinese section (lbl4).
        QString title;
        QString issuer;
        QString kind;
        SentencePattern chineseSentence;
        SentencePattern englishSentence;
        SentencePlacement englishPlacement;

        double chineseSentenceWidth;            // sentence lines 2 and 3: lbl7, QRLabel18
        std::array<QString, 4> chineseHeadings; // the holdings columns, left to right
        double chineseFooterHeight;             // QRBand3
        QString chineseNoticeLine1;             // lbl1
        Words chineseNoticeLine2;               // lbl2
        Span chineseSignature;                  // lbl4
        Span chineseDate;                       // lbl8
        double chineseSealTop;                  // QRImage2

        double englishHeaderHeight;                  // QRBand4
        double englishSalutationTop;                 // QRLabel1
        std::array<LineBox, 3> englishSentenceLines; // QRLabel2, QRLabel3, QRLabel9
        EnglishHeadingTops englishHeading;
        Words englishNameHeading; // QRLabel4, the first column's heading
        QString englishTitle;     // QRLabel8
        double englishNoticeLeft;
        std::array<Words, 5> englishNotice; // QRLabel11-13, QRLabel15, QRLabel16
        PlacedWords englishSignature;       // QRLabel14
        double pageFooterHeight;            // QRBand6
    };

    // The fill-in, at the start of every generation.
    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport) const;

    // Elements the fill-in sets.
    const docframe::Label* lbl5 = nullptr; // Chinese salutation
    const docframe::Label* lbl6 = nullptr; // Chinese sentence, visual lines 1 to 3
    const docframe::Label* lbl7 = nullptr;
    const docframe::Label* QRLabel18 = nullptr;
    const docframe::Label* lbl8 = nullptr;     // Chinese date
    const docframe::Label* QRLabel1 = nullptr; // English salutation
    const docframe::Label* QRLabel2 = nullptr; // English sentence, visual lines 1 to 3
    const docframe::Label* QRLabel3 = nullptr;
    const docframe::Label* QRLabel9 = nullptr;
    const docframe::Label* lbl10 = nullptr; // English date
    const docframe::SubDetailBand* QRSubDetail1 = nullptr;
    const docframe::SubDetailBand* QRSubDetail2 = nullptr;

protected:
    BalanceCertificate(JobContext job, const Description& description);

private:
    // The Chinese block's placement is the same in both certificates.
    static constexpr SentencePlacement ChinesePlacement{{58, 85, 112, 139}, {70, 100, 130}};

    struct SentenceValues {
        std::string date; // GBK, as formatted
        std::string name; // GBK, as split
        std::string idNumber;
    };
    struct SentenceLabels {
        const docframe::Label* salutation;
        std::array<const docframe::Label*, 3> lines;
    };

    void layChineseSection(const Description& description);
    void layEnglishSection(const Description& description);
    // The section's holdings, a row a holding.
    const docframe::SubDetailBand* addHoldingsRows(const QString& name, const docframe::Band* header,
                                                   const docframe::Band* footer, int section);

    static std::string formatSentence(const SentencePattern& pattern, const SentenceValues& values);
    static void breakSentence(docframe::Fill& fill, const std::string& sentence, const SentenceLabels& labels,
                              const SentencePlacement& placement);

    SentencePattern chinese_;
    SentencePattern english_;
    SentencePlacement englishPlacement_;
};

} // namespace slipforge::documents
