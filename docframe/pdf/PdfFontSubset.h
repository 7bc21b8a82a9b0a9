#pragma once

#include "../FontFaces.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace slipforge::docframe::pdf {

// A face reduced to the glyphs a document shows.
struct FontSubset {
    std::string program; // the font file
    // The subset's glyph id for each of the face's glyph ids (the CIDs the
    // content streams show), ascending by the face's; empty when the subset
    // keeps every glyph's id.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> renumbered;
};

// The face reduced to `glyphs` (and glyph 0). TrueType glyphs are numbered
// afresh, which keeps the program small, and `renumbered` says how; CFF
// glyphs keep their ids, as readers find them by the ids the font's own
// charset gives them. Throws EngineError when HarfBuzz cannot subset the face.
FontSubset subsetFace(const FontFace& face, const std::set<std::uint32_t>& glyphs);

// The six capital letters a subset's name begins with, made from its glyph
// set, so the same text gives the same name on every run.
std::string subsetTag(const std::set<std::uint32_t>& glyphs);

// The face's PostScript name, as a PDF name may hold it.
std::string postScriptName(const FontFace& face);

} // namespace slipforge::docframe::pdf
