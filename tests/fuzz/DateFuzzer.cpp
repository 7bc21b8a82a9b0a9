// Feeds arbitrary bytes to the date formatter as a date value, in every style.
// Besides crashes and sanitizer reports it stops on a broken promise: the dash
// style takes the value's pieces as they are and never fails; the others give
// nothing for a blank value, fail only with the one message about a piece that
// is no number, keep the year as it is, and read a date of eight digits.
#include "Promise.h"

#include "job/DateStyle.h"
#include "job/JobError.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace slipforge::job;
using slipforge::fuzz::require;

constexpr std::array Styles{DateStyle::Dash, DateStyle::Slash, DateStyle::Chinese, DateStyle::English};

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value formatted by hand, for a date of eight digits.
std::string eightDigitDate(std::string_view value, DateStyle style) {
    const std::string year(value.substr(0, 4));
    const int month = std::stoi(std::string(value.substr(4, 2)));
    const std::string day = std::to_string(std::stoi(std::string(value.substr(6, 2))));
    constexpr std::array<const char*, 12> names = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
    switch (style) {
    case DateStyle::Dash: return year + "-" + std::string(value.substr(4, 2)) + "-" + std::string(value.substr(6, 2));
    case DateStyle::Slash: return year + "/" + std::to_string(month) + "/" + day;
    case DateStyle::Chinese: return year + "\xC4\xEA" + std::to_string(month) + "\xD4\xC2" + day + "\xC8\xD5";
    case DateStyle::English:
        return (month >= 1 && month <= 12 ? names[std::size_t(month - 1)] : std::to_string(month)) + " " + day + ", " +
               year;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const std::string_view year = value.substr(0, std::min<std::size_t>(size, 4));
    const bool blank = std::all_of(value.begin(), value.end(), isBlank);
    const bool date = size == 8 && std::all_of(value.begin(), value.end(), isDigit);
    for (const DateStyle style : Styles) {
        std::string formatted;
        try {
            formatted = FormatDate(value, style);
        } catch (const JobError& error) {
            const std::string& message = error.message();
            require(style != DateStyle::Dash && !blank && !date, "only a piece that is no number fails");
            require(message.starts_with("'") && message.ends_with("' is not a valid integer value"),
                    "one message for a piece that is no number");
            continue;
        }
        if (date) require(formatted == eightDigitDate(value, style), "a date of eight digits in its style");
        if (style == DateStyle::Dash) {
            require(formatted.size() == std::min<std::size_t>(size, 8) + 2, "the dash style keeps the pieces");
        } else if (blank) {
            require(formatted.empty(), "a blank value gives nothing");
        } else {
            require(style == DateStyle::English ? formatted.ends_with(std::string(", ") + std::string(year))
                                                : formatted.starts_with(year),
                    "the year as it is");
        }
    }
    return 0;
}
