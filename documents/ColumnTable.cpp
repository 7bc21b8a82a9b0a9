/*
 * Draws a table by adding shapes, labels and data texts to bands the caller supplies, taking
 * shared heights, row offset and fill from the table's own fields. The methods change nothing in
 * the table and keep no record of what was added, so the caller chooses the order of the calls.
 * Captions and row texts carry the table's number and a column index into the document structure,
 * so one column needs the same index in both.
 */
#include "ColumnTable.h"

namespace slipforge::documents {

using docframe::Structure;
using docframe::StructureRole;

const docframe::Shape* ColumnTable::addHeadingCell(docframe::Band& band, const QString& name, ColumnSpan column,
                                                   double topMm) const {
    return band.addShape(name, {column.leftMm, topMm, column.widthMm, headingHeightMm}, headingFill);
}

const docframe::Shape* ColumnTable::addRowCell(docframe::Band& rows, const QString& name, ColumnSpan column) const {
    return rows.addShape(name, {column.leftMm, rowCellTopMm, column.widthMm, rowCellHeightMm});
}

const docframe::Label* ColumnTable::addCaption(docframe::Band& band, std::size_t index, const QString& name,
                                               docframe::RectMm box, const docframe::FontSpec& font,
                                               docframe::Align alignment, docframe::Sizing sizing,
                                               const QString& caption, HeadingUse use) const {
    // A repeated heading gets an empty structure, so its words are painted without adding a second
    // set of header cells.
    return band.addLabel(name, box, font, alignment, sizing, caption, headingFill)
        .structure(use == HeadingUse::Read ? Structure::cell(StructureRole::TableHeaderCell, number, int(index))
                                           : Structure{});
}

const docframe::DataText* ColumnTable::addRowText(docframe::Band& rows, std::size_t index, const QString& name,
                                                  docframe::RectMm box, const docframe::FontSpec& font,
                                                  docframe::Align alignment, const std::string& dataColumn) const {
    return rows.addDataText(name, box, font, alignment, dataColumn)
        .structure(Structure::cell(StructureRole::TableCell, number, int(index)));
}

} // namespace slipforge::documents
