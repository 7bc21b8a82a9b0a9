#include "ColumnTable.h"

namespace slipforge::documents {

using docframe::Structure;
using docframe::StructureRole;

docframe::Shape* ColumnTable::addHeadingCell(docframe::Band& band, const QString& name, ColumnSpan column,
                                             double topMm) const {
    return band.addShape(name, {column.leftMm, topMm, column.widthMm, headingHeightMm}, headingFill);
}

docframe::Shape* ColumnTable::addRowCell(docframe::Band& rows, const QString& name, ColumnSpan column) const {
    return rows.addShape(name, {column.leftMm, rowCellTopMm, column.widthMm, rowCellHeightMm});
}

docframe::Label* ColumnTable::addCaption(docframe::Band& band, std::size_t index, const QString& name,
                                         docframe::RectMm box, const docframe::FontSpec& font,
                                         docframe::Align alignment, docframe::Sizing sizing, const QString& caption,
                                         HeadingUse use) const {
    docframe::Label* label = band.addLabel(name, box, font, alignment, sizing, caption, headingFill);
    label->structure =
        use == HeadingUse::Read ? Structure::cell(StructureRole::TableHeaderCell, number, int(index)) : Structure{};
    return label;
}

docframe::DataText* ColumnTable::addRowText(docframe::Band& rows, std::size_t index, const QString& name,
                                            docframe::RectMm box, const docframe::FontSpec& font,
                                            docframe::Align alignment, const std::string& dataColumn) const {
    docframe::DataText* text = rows.addDataText(name, box, font, alignment, dataColumn);
    text->structure = Structure::cell(StructureRole::TableCell, number, int(index));
    return text;
}

} // namespace slipforge::documents
