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

private:
    QString name_;
};

class Label : public Element {
public:
    Label(QString name, RectMm box, FontSpec font, Align alignment, Sizing sizing, QString caption,
          QColor background = Qt::white)
        : Element(std::move(name), box), caption(std::move(caption)), font(std::move(font)),
          alignment(alignment), sizing(sizing), background(background) {}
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
        : Element(std::move(name), box), font(std::move(font)), alignment(alignment), column(std::move(column)) {}
    ElementKind kind() const override { return ElementKind::DataText; }

    FontSpec font;
    Align alignment;
    std::string column;
};

} // namespace slipforge::docframe
