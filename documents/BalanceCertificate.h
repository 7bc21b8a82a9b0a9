#pragma once

#include "SlipDocument.h"
#include "docframe/Band.h"
#include "docframe/FontSpec.h"
#include "SlipDocument.h"
#include "job/WrappingBox.h"

#include <QString>

#include <array>
#include <string>

namespace slipforge::documents {

// What the two bilingual balance certificates share: the fill-in (the header
// values, the two certifying sentences broken by the wrapping box, the dates and
// the holdings table bound to both sections), the placement of the salutation
// and sentence labels by line count, and the holdings rows. Each certificate
// lays out its own bands and gives its own wording and English label positions.
class BalanceCertificate : public SlipDocument {
public:
    // The fill-in, at the start of every generation.
    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport);

    // Elements the fill-in sets; each certificate's layout creates them.
    docframe::Label* lbl5 = nullptr;        // Chinese salutation
    docframe::Label* lbl6 = nullptr;        // Chinese sentence, visual lines 1 to 3
    docframe::Label* lbl7 = nullptr;
    docframe::Label* QRLabel18 = nullptr;
    docframe::Label* lbl8 = nullptr;        // Chinese date
    docframe::Label* QRLabel1 = nullptr;    // English salutation
    docframe::Label* QRLabel2 = nullptr;    // English sentence, visual lines 1 to 3
    docframe::Label* QRLabel3 = nullptr;
    docframe::Label* QRLabel9 = nullptr;
    docframe::Label* lbl10 = nullptr;       // English date
    docframe::SubDetailBand* QRSubDetail1 = nullptr;
    docframe::SubDetailBand* QRSubDetail2 = nullptr;

protected:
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

    BalanceCertificate(JobContext job, SentencePattern chinese, SentencePattern english,
                       SentencePlacement englishPlacement);

    // The holdings rows of the Chinese (QRSubDetail1: QRShape5-8, QRDBText1-4)
    // and of the English section (QRSubDetail2: QRShape13-16, QRDBText5-8),
    // added after their header band; the layout sets their footer band once it
    // has added it, so that bands are added in print order.
    void addChineseHoldings(docframe::Band* header);
    void addEnglishHoldings(docframe::Band* header);

    static const docframe::FontSpec Song11;
    static const docframe::FontSpec Song16Bold;
    static const docframe::FontSpec Times11;
    static const docframe::FontSpec Times12;
    static const docframe::FontSpec Times16Bold;

private:
    // The Chinese block's placement is the same in both certificates.
    static constexpr SentencePlacement ChinesePlacement{{58, 85, 112, 139}, {70, 100, 130}};

    struct SentenceValues {
        std::string date;   // GBK, as formatted
        std::string name;   // GBK, as split
        std::string idNumber;
    };
    struct SentenceLabels {
        docframe::Label* salutation;
        std::array<docframe::Label*, 3> lines;
    };

    docframe::SubDetailBand* addHoldingsRows(const QString& name, docframe::Band* header, int firstShape,
                                             int firstDataText);
    static std::string formatSentence(const SentencePattern& pattern, const SentenceValues& values);
    void breakSentence(docframe::Fill& fill, const std::string& sentence, const SentenceLabels& labels,
                       const SentencePlacement& placement);

    SentencePattern chinese_;
    SentencePattern english_;
    SentencePlacement englishPlacement_;
    // Breaks the certifying sentences into the lines of their labels.
    job::WrappingBox sentenceBox_;
};

} // namespace slipforge::documents
