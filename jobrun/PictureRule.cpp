#include "PictureRule.h"

#include "docframe/Elements.h"

#include <QFileInfo>

#include <stdexcept>
#include <string>
#include <vector>

namespace slipforge::app {

namespace {

docframe::Picture& pictureElement(const docframe::Report& document, const char* name) {
    auto* picture = dynamic_cast<docframe::Picture*>(document.element(QLatin1String(name)));
    if (!picture) throw std::logic_error(std::string("the document has no picture element ") + name);
    return *picture;
}

void loadPictureSlot(const docframe::Report& document, const PictureSlot& slot, const QDir& pictureFolder) {
    std::vector<docframe::Picture*> pictures;
    for (const char* name : slot.elements) pictures.push_back(&pictureElement(document, name));
    for (docframe::Picture* picture : pictures) picture->clear();

    const QString file = pictureFolder.filePath(QLatin1String(slot.file));
    if (!QFileInfo(file).isFile()) return;
    pictures.front()->loadFromFile(file);
    for (std::size_t i = 1; i < pictures.size(); ++i) pictures[i]->setImage(pictures.front()->image());
}

} // namespace

void loadPictures(const docframe::Report& document, const DocumentEntry& entry, const QDir& pictureFolder) {
    loadPictureSlot(document, entry.banner, pictureFolder);
    if (entry.seal) loadPictureSlot(document, *entry.seal, pictureFolder);
}

} // namespace slipforge::app
