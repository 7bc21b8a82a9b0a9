#pragma once

#include "Page.h"

#include <concepts>
#include <type_traits>

namespace slipforge::docframe::fields {

// The one list of what a page item holds. Packing, unpacking and the JSON dump
// all walk these lists, so a field listed here reaches all three. Each list
// binds its struct's members by structured binding: a member added to the
// struct stops the build here until it is listed.
//
// A list calls visit(name, member, shown): name is the member's JSON key and
// shown says when the dump shows it; packing carries every member whatever
// `shown` says.

struct Always {};
// On label and datatext items only.
struct ForText {};
// Only when it differs from `value`, the member's default, so that dumps made
// before the member was listed stay as they were.
template <typename T>
struct UnlessEqual {
    T value;
};
// Deduction guides, which clang before version 17 (and so its tools) needs
// for aggregates.
template <typename T>
UnlessEqual(T) -> UnlessEqual<T>;

// Never: carried by packing, left out of dumps.
struct Never {};

// A picture and where it is drawn, which the dump shows together as "image".
template <typename Image, typename Rect>
struct Picture {
    Image& image;
    Rect& rect;
};
template <typename Image, typename Rect>
Picture(Image&, Rect&) -> Picture<Image, Rect>;

template <typename T, typename Plain>
concept Of = std::same_as<std::remove_const_t<T>, Plain>;

template <Of<RectMm> Rect, typename Visit>
void forEachField(Rect& rect, Visit&& visit) {
    auto& [left, top, width, height] = rect;
    visit("left", left, Always{});
    visit("top", top, Always{});
    visit("width", width, Always{});
    visit("height", height, Always{});
}

template <Of<TextLine> Line, typename Visit>
void forEachField(Line& line, Visit&& visit) {
    auto& [text, x, baseline, width] = line;
    visit("text", text, Always{});
    visit("x", x, Always{});
    visit("baseline", baseline, Always{});
    visit("width", width, Always{});
}

template <Of<FontSpec> Font, typename Visit>
void forEachField(Font& font, Visit&& visit) {
    auto& [family, pointSize, bold, stretch] = font;
    visit("family", family, Always{});
    visit("size", pointSize, Always{});
    visit("bold", bold, Always{});
    visit("stretch", stretch, UnlessEqual{FontSpec{}.stretch});
}

template <Of<Structure> Struct, typename Visit>
void forEachField(Struct& structure, Visit&& visit) {
    auto& [role, readsOn, table, column] = structure;
    visit("role", role, Never{});
    visit("readsOn", readsOn, Never{});
    visit("table", table, Never{});
    visit("column", column, Never{});
}

template <Of<PageItem> Item, typename Visit>
void forEachField(Item& item, Visit&& visit) {
    auto& [kind, name, box, background, font, alignment, text, lines, image, imageRect, structure, bandPrinting,
           language] = item;
    visit("name", name, Always{});
    visit("kind", kind, Always{});
    visit("box", box, Always{});
    visit("background", background, Always{});
    visit("text", text, ForText{});
    visit("lines", lines, ForText{});
    visit("font", font, ForText{});
    visit("align", alignment, ForText{});
    visit("image", Picture{image, imageRect}, Always{});
    visit("structure", structure, Never{});
    visit("bandPrinting", bandPrinting, Never{});
    visit("language", language, Never{});
}

// Whether T has a list above.
template <typename T>
concept HasFields = requires(T& value) {
    forEachField(value, [](const char*, auto&&, auto) {});
};

template <typename T>
inline constexpr bool IsPicture = false;
template <typename Image, typename Rect>
inline constexpr bool IsPicture<Picture<Image, Rect>> = true;

template <typename T>
inline constexpr bool IsVector = false;
template <typename T>
inline constexpr bool IsVector<std::vector<T>> = true;

} // namespace slipforge::docframe::fields
