#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace slipforge::job {

// GBK (Windows code page 936) <-> Unicode at the boundary where job texts
// become printed texts. Invalid or incomplete sequences never throw and never
// swallow the characters that follow them.
QString fromGbk(std::string_view bytes);
std::string toGbk(const QString& text);

// The length of the longest prefix of `bytes` within `limit` bytes that does not
// end inside a double-byte character.
std::size_t wholeCharacterPrefix(std::string_view bytes, std::size_t limit);

} // namespace slipforge::job
