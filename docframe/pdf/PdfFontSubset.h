#pragma once

#include "PdfFaces.h"

#include <cstdint>
#include <set>
#include <string>

namespace slipforge::docframe::pdf {

// The face reduced to `glyphs` (and glyph 0), every glyph keeping its id, so
// that the content streams' glyph ids are the subset's CIDs as they are.
// Throws EngineError when HarfBuzz cannot subset the face.
std::string subsetFace(const Face& face, const std::set<std::uint32_t>& glyphs);

// The six capital letters a subset's name begins with, made from its glyph
// set, so the same text gives the same name on every run.
std::string subsetTag(const std::set<std::uint32_t>& glyphs);

// The face's PostScript name, as a PDF name may hold it.
std::string postScriptName(const Face& face);

} // namespace slipforge::docframe::pdf
