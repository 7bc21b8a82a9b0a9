#pragma once

#include "SlipDocument.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace slipforge::documents {

// The account information confirmation: one page that lists under its title
// what is registered for an investor's fund account, one row a value, above an
// important notice. The personal and the institutional confirmation share this
// layout and fill-in; a Description lists their rows.
class AccountConfirmation : public SlipDocument {
public:
    enum class Style { AsRecorded, SlashDate };

    // A label of a row, at the row's top: "新宋体" 12 pt, left-aligned,
    // auto-sized, 4.50 mm high.
    struct RowLabel {
        const char* name;
        double left;
        double width;
    };

    // One line of the list: a caption and the label that prints a header
    // record field, laid out empty.
    struct Row {
        double top;
        RowLabel captionLabel;
        const char* caption; // UTF-8
        RowLabel valueLabel;
        HeaderField field;
        Style style = Style::AsRecorded;
    };

    // What one confirmation prints besides the rows both print alike.
    struct Description {
        QString kind;
        double titleBandHeight;
        // The list's second, fifth and seventh rows.
        Row customerRow;
        Row fifthRow;
        Row branchRow;
        std::span<const Row> closingRows = {}; // laid out after every other label
        double pageFooterHeight;
    };

    // The fill-in: every value label starts empty, then takes its field's value
    // when a delimiter follows that field on the header record; the record's
    // last field is never printed. Throws the date's JobError when the print
    // date holds no readable month or day.
    void QuickRepBeforePrint(docframe::Fill& fill, bool& printReport) const;

protected:
    AccountConfirmation(JobContext job, const Description& description);

private:
    struct FieldValue {
        HeaderField field;
        const docframe::Label* label;
        Style style;
    };

    // The list under the title, top to bottom.
    static std::array<Row, 10> listedRows(const Description& description);
    void addValues(docframe::Band* band, std::span<const Row> rows);

    std::vector<FieldValue> fieldValues_;
    const docframe::Label* customerName_ = nullptr;
};

} // namespace slipforge::documents
