// Feeds arbitrary bytes to the GBK helpers, checked against a plain walk over
// the characters (a lead byte 0x81..0xFE and a trail byte 0x40..0xFE but 0x7F
// make a double-byte character; every other byte stands alone):
// - a prefix within a limit never ends inside a double-byte character and is
//   the longest that does not;
// - decoding never swallows what follows an invalid sequence: text cut where a
//   byte can be no part of a double-byte character decodes as its two parts do,
//   and gives no more characters than bytes;
// - text that decodes without a replacement character encodes back to itself.
#include "Promise.h"

#include "job/Gbk.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace slipforge::job;
using slipforge::fuzz::require;

bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Where each character starts, and the end.
std::vector<std::size_t> characterStarts(std::string_view bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < bytes.size();) {
        starts.push_back(at);
        const bool pair = isLead(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() &&
                          isTrail(static_cast<unsigned char>(bytes[at + 1]));
        at += pair ? 2 : 1;
    }
    starts.push_back(bytes.size());
    return starts;
}

void requirePrefix(std::string_view bytes, const std::vector<std::size_t>& starts, std::size_t limit) {
    const std::size_t expected = *(std::upper_bound(starts.begin(), starts.end(), limit) - 1);
    require(wholeCharacterPrefix(bytes, limit) == expected, "the longest prefix of whole characters");
}

// A byte below 0x40 is neither a lead nor a trail byte: a character starts there.
bool startsAlone(unsigned char c) { return c < 0x40; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::size_t> starts = characterStarts(bytes);
    for (const std::size_t limit :
         {std::size_t(0), std::size_t(1), size / 2, size - std::min<std::size_t>(size, 1), size, size + 1})
        requirePrefix(bytes, starts, limit);
    for (std::size_t at = 0; at < std::min<std::size_t>(size, 16); ++at) requirePrefix(bytes, starts, data[at] * 13u);

    const QString text = fromGbk(bytes);
    require(text.size() <= qsizetype(size), "no more characters than bytes");
    std::size_t cuts = 0;
    for (std::size_t at = size / 3; at < size && cuts < 4; ++at) {
        if (!startsAlone(data[at])) continue;
        require(text == fromGbk(bytes.substr(0, at)) + fromGbk(bytes.substr(at)), "a cut decodes as its parts");
        ++cuts;
    }
    if (!text.contains(QChar::ReplacementCharacter)) require(toGbk(text) == bytes, "valid text encodes back");
    return 0;
}
