#pragma once

#include "Page.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace slipforge::docframe {

// A generated page kept compressed, for holding every page of a long document
// while only the few on screen are needed whole: a statement page takes a
// tenth of the memory packed. Unpacking gives back the very same page.
class PackedPage {
public:
    explicit PackedPage(const Page& page);

    int number() const { return number_; }
    Page unpack() const;

private:
    int number_;
    QByteArray bytes_;
    // Pictures are shared with the report, not copied: items name them by index.
    std::vector<std::shared_ptr<const QImage>> images_;
};

} // namespace slipforge::docframe
