#pragma once

#include <array>
#include <memory>
#include <unordered_map>

namespace slipforge::docframe {

// A value for each character, made as it is first asked for: those of the
// Basic Multilingual Plane in blocks of 256, each block made with its first
// character and read by index (every character of every text is looked up),
// the few beyond it in a hash. A character not yet set holds `unknown`.
template <class T>
class CharacterTable {
public:
    explicit CharacterTable(T unknown) : unknown_(unknown) {}

    T& operator[](char32_t character) {
        if (character >= 0x10000) return beyond_.try_emplace(character, unknown_).first->second;
        std::unique_ptr<std::array<T, 256>>& block = plane_[character >> 8];
        if (!block) {
            block = std::make_unique<std::array<T, 256>>();
            block->fill(unknown_);
        }
        return (*block)[character & 0xFF];
    }

private:
    T unknown_;
    std::array<std::unique_ptr<std::array<T, 256>>, 256> plane_;
    std::unordered_map<char32_t, T> beyond_;
};

} // namespace slipforge::docframe
