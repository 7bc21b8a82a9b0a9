#pragma once

#include <string>
#include <string_view>

namespace slipforge::job {

enum class DateStyle { Dash, Slash, Chinese, English };

// Formats a YYYYMMDD value (GBK bytes) in the given style; the result is GBK.
// Throws JobError("'<piece>' is not a valid integer value") when a month or day
// piece that the style reads as a number is not one (the month is read first).
std::string FormatDate(std::string_view value, DateStyle style);

} // namespace slipforge::job
