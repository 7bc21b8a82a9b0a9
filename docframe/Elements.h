#pragma once

#include "FontSpec.h"
#include "Units.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <string>

namespace slipforge::docframe {

enum class ElementKind { Label, Shape, Picture, DataText };
enum class Align { Left, Centre, Right };
enum class Sizing { Fixed, Auto };
enum class PictureFit { Stretch, CentreNatural };

// What an element is in the document's logical structure, which a tagged PDF
// hands to screen readers: the title, a section's heading, a paragraph, a cell
// of a table, or an artifact (banners, rules, cell frames, seals, the running
// footer lines) that a reader passes over.
enum class StructureRole { Artifact, Heading, Subheading, Paragraph, TableHeaderCell, TableCell };

struct Structure {
    StructureRole role = StructureRole::Artifact;
    // Heading, Subheading, Paragraph: the name of the element, in the same band,
    // whose heading or paragraph this one reads on from (a value its caption, a
    // sentence's later lines its first line); empty when it starts its own.
    QString readsOn;
    // Cells: the table, numbered from 1 within the document, and the column,
    // from 0. A table's row is one printing of a band: its heading band, or
    // its sub-detail band once for each row.
    int table = 0;
    int column = 0;

    static Structure cell(StructureRole role, int table, int column) { return {role, {}, table, column}; }

    friend bool operator==(const Structure&, const Structure&) = default;
};

// Something printed at a fixed place in its band; the box is relative to the
// band's top-left corner, in millimetres.
class Element {
public:
    Element(QString name, RectMm box) : box(box), name_(std::move(name)) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    virtual ElementKind kind() const = 0;
    const QString& name() const { return name_; }

    RectMm box;
    bool enabled = true;
    // Texts are paragraphs and everything else an artifact unless the layout says otherwise.
    Structure structure;

private:
    QString name_;
};

class Label : public Element {
public:
    Label(QString name, RectMm box, FontSpec font, Align alignment, Sizing sizing, QString caption,
          QColor background = Qt::white)
        : Element(std::move(name), box), caption(std::move(caption)), font(std::move(font)), alignment(alignment),
          sizing(sizing), background(background) {
        structure.role = StructureRole::Paragraph;
    }
    ElementKind kind() const override { return ElementKind::Label; }

    QString caption;
    FontSpec font;
    Align alignment;
    Sizing sizing;
    QColor background;
};

// A rectangle with a hairline black outline.
class Shape : public Element {
public:
    Shape(QString name, RectMm box, QColor fill = Qt::white) : Element(std::move(name), box), fill(fill) {}
    ElementKind kind() const override { return ElementKind::Shape; }

    QColor fill;
};

// A place for a picture; its image is a value of each generation (Fill).
class Picture : public Element {
public:
    Picture(QString name, RectMm box, PictureFit fit) : Element(std::move(name), box), fit(fit) {}
    ElementKind kind() const override { return ElementKind::Picture; }

    PictureFit fit;
};

// Loads a Windows bitmap. Throws EngineError("Bitmap image is not valid
// (picture file "<path>")") when the file is no valid bitmap, or claims
// dimensions too large to load.
std::shared_ptr<const QImage> loadBitmap(const QString& path);

// A fixed, word-wrapping text box that shows one column of its sub-detail
// band's current row.
class DataText : public Element {
public:
    DataText(QString name, RectMm box, FontSpec font, Align alignment, std::string column)
        : Element(std::move(name), box), font(std::move(font)), alignment(alignment), column(std::move(column)) {
        structure.role = StructureRole::Paragraph;
    }
    ElementKind kind() const override { return ElementKind::DataText; }

    FontSpec font;
    Align alignment;
    std::string column;
};

} // namespace slipforge::docframe
