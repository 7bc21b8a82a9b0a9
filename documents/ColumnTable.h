#pragma once

#include "docframe/Band.h"

#include <QColor>
#include <QString>

#include <cstddef>

namespace slipforge::documents {

// Where a table column stands across its bands, in millimetres: its heading
// cell and its cell in every row are as wide as the column.
struct ColumnSpan {
    double leftMm;
    double widthMm;
};

// Whether a table's heading is the one its rows are read with, or its
// repetition on a later page, which readers pass over.
enum class HeadingUse { Read, Repeated };

// A table drawn as cells: each column has a heading cell over a cell in every
// row, with its caption in the heading cell and its data text in the row
// cells. In the document's structure the captions are the header cells of the
// table's first row and the data texts the cells of its rows, so that a reader
// meets a table where the page shows one. What a table's columns hold, and
// the order in which a layout paints them, is the document's own.
struct ColumnTable {
    int number;             // the table's number in the document's structure
    double headingHeightMm; // every heading cell
    double rowCellTopMm;    // above the row's band where negative, so that rows share their rules
    double rowCellHeightMm;
    QColor headingFill = Qt::white; // of the heading cells and their captions

    // A column's heading cell, `topMm` down its band.
    const docframe::Shape* addHeadingCell(docframe::Band& band, const QString& name, ColumnSpan column,
                                          double topMm) const;
    // A column's cell in every row.
    const docframe::Shape* addRowCell(docframe::Band& rows, const QString& name, ColumnSpan column) const;
    // A line of column `index`'s caption (columns counted from 0, left to right).
    const docframe::Label* addCaption(docframe::Band& band, std::size_t index, const QString& name,
                                      docframe::RectMm box, const docframe::FontSpec& font, docframe::Align alignment,
                                      docframe::Sizing sizing, const QString& caption,
                                      HeadingUse use = HeadingUse::Read) const;
    // Column `index`'s data text in every row, showing the row's `dataColumn`.
    const docframe::DataText* addRowText(docframe::Band& rows, std::size_t index, const QString& name,
                                         docframe::RectMm box, const docframe::FontSpec& font,
                                         docframe::Align alignment, const std::string& dataColumn) const;
};

} // namespace slipforge::documents
