#pragma once

// What the personal and the institutional account confirmations share: the
// look of their list labels, the notice in their page footer and their
// fill-in. Each confirmation still lays out its own rows.

#include "docframe/Band.h"
#include "docframe/Fill.h"
#include "job/Record.h"

#include <QString>

#include <vector>

namespace slipforge::documents {

// A caption or value label of a confirmation's title band: "新宋体" 12 pt,
// left-aligned, auto-sized, 4.50 mm high. Value labels start without caption.
docframe::Label* addConfirmationLabel(docframe::Band* band, const QString& name, double left, double top,
                                      double width, const QString& caption = {});

// The title band's heading "基金账户信息确认书".
docframe::Label* addConfirmationTitle(docframe::Band* band);

// The important notice lbl1, lbl2 and lbl3 at the top of the page footer.
void addConfirmationNotice(docframe::Band* pageFooter);

// A value label and the header record field it prints.
struct FieldValue {
    enum class Style { AsRecorded, SlashDate };

    int field = 0;
    docframe::Label* label = nullptr;
    Style style = Style::AsRecorded;
};

// The confirmations' fill-in: every value label starts empty, then takes its
// field's value when a delimiter follows that field on the header record; the
// record's last field is never printed. Throws the date's JobError when a
// SlashDate field holds no readable month or day.
void fillConfirmationValues(docframe::Fill& fill, const std::vector<job::RecordField>& header, int headerLine,
                            const std::vector<FieldValue>& values);

} // namespace slipforge::documents
