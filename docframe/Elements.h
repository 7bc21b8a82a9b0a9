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

template <class T>
class ElementSetup;

// Something printed at a fixed place in its band; the box is relative to the
// band's top-left corner, in millimetres. An element is read-only: all it is
// was given when its band added it (Band::add*), and its values for one
// generation come from the fill-in (Fill).
class Element {
public:
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    virtual ElementKind kind() const = 0;
    const QString& name() const { return name_; }
    const RectMm& box() const { return box_; }
    bool enabled() const { return enabled_; }
    const Structure& structure() const { return structure_; }

protected:
    Element(QString name, RectMm box, StructureRole role) : name_(std::move(name)), box_(box) {
        structure_.role = role;
    }

private:
    template <class T>
    friend class ElementSetup;

    QString name_;
    RectMm box_;
    bool enabled_ = true;
    Structure structure_;
};

// Texts are paragraphs unless the layout says otherwise.
class Label : public Element {
public:
    Label(QString name, RectMm box, FontSpec font, Align alignment, Sizing sizing, QString caption,
          QColor background = Qt::white)
        : Element(std::move(name), box, StructureRole::Paragraph), caption_(std::move(caption)), font_(std::move(font)),
          alignment_(alignment), sizing_(sizing), background_(background) {}
    ElementKind kind() const override { return ElementKind::Label; }

    // What prints where the fill-in gives the label no caption of its own.
    const QString& caption() const { return caption_; }
    const FontSpec& font() const { return font_; }
    Align alignment() const { return alignment_; }
    Sizing sizing() const { return sizing_; }
    QColor background() const { return background_; }

private:
    QString caption_;
    FontSpec font_;
    Align alignment_;
    Sizing sizing_;
    QColor background_;
};

// A rectangle with a hairline black outline.
class Shape : public Element {
public:
    Shape(QString name, RectMm box, QColor fill = Qt::white)
        : Element(std::move(name), box, StructureRole::Artifact), fill_(fill) {}
    ElementKind kind() const override { return ElementKind::Shape; }

    QColor fill() const { return fill_; }

private:
    QColor fill_;
};

// A place for a picture; its image is a value of each generation (Fill).
class Picture : public Element {
public:
    Picture(QString name, RectMm box, PictureFit fit)
        : Element(std::move(name), box, StructureRole::Artifact), fit_(fit) {}
    ElementKind kind() const override { return ElementKind::Picture; }

    PictureFit fit() const { return fit_; }

private:
    PictureFit fit_;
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
        : Element(std::move(name), box, StructureRole::Paragraph), font_(std::move(font)), alignment_(alignment),
          column_(std::move(column)) {}
    ElementKind kind() const override { return ElementKind::DataText; }

    const FontSpec& font() const { return font_; }
    Align alignment() const { return alignment_; }
    const std::string& column() const { return column_; }

private:
    FontSpec font_;
    Align alignment_;
    std::string column_;
};

// An element its band has just added, for the layout to finish saying what
// it is: its place in the document's structure and whether it prints. The
// layout keeps the element as `const T*`, so once the add call's statement
// is over the element stays as laid out.
template <class T>
class ElementSetup {
public:
    ElementSetup& role(StructureRole role) {
        element_.structure_.role = role;
        return *this;
    }
    ElementSetup& readsOn(const QString& name) {
        element_.structure_.readsOn = name;
        return *this;
    }
    ElementSetup& structure(const Structure& structure) {
        element_.structure_ = structure;
        return *this;
    }
    // Laid out but never printed.
    ElementSetup& disabled() {
        element_.enabled_ = false;
        return *this;
    }

    operator const T*() const { return &element_; }
    const T* operator->() const { return &element_; }

private:
    friend class Band;
    explicit ElementSetup(T& element) : element_(element) {}

    T& element_;
};

} // namespace slipforge::docframe
