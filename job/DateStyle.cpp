/*
 * Turns a yyyymmdd value into display text by cutting it into year, month and day at fixed byte
 * positions. The dash style joins the pieces unread; the other styles parse month and day as
 * integers, which drops leading zeros and throws JobError on malformed text. The year is copied
 * unchecked in every style.
 */
#include "DateStyle.h"

#include "Blanks.h"
#include "Gbk.h"
#include "JobError.h"

#include <array>

namespace slipforge::job {

namespace {

// "年", "月" and "日" in GBK.
constexpr std::string_view YearMark = "\xC4\xEA";
constexpr std::string_view MonthMark = "\xD4\xC2";
constexpr std::string_view DayMark = "\xC8\xD5";

constexpr std::array<std::string_view, 12> MonthNames = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};

// Pieces are cut by byte position; a piece the value does not reach is empty.
std::string_view piece(std::string_view value, std::size_t from, std::size_t length) {
    // substr throws when the start lies past the end; a length that runs over is merely cut short.
    return from < value.size() ? value.substr(from, length) : std::string_view{};
}

// Leading spaces, an optional sign, then decimal digits and nothing else. A
// hexadecimal prefix ("$1", "x1") is not accepted: dates are decimal.
int readInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    // Only tells that something follows the sign; the loop stops at a non-digit, and the check
    // after it rejects both cases.
    const bool hasDigits = at < text.size();
    int value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') break;
        // Cannot overflow here, as callers pass at most two bytes.
        value = value * 10 + (text[at] - '0');
    }
    if (!hasDigits || at < text.size())
        throw JobError("'" + fromGbk(text).toStdString() + "' is not a valid integer value");
    return negative ? -value : value;
}

std::string monthName(int month) {
    // A month outside 1 to 12 is shown as its number, so 13 gives "13".
    return month >= 1 && month <= 12 ? std::string(MonthNames[static_cast<std::size_t>(month - 1)])
                                     : std::to_string(month);
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string result;
    for (const std::string_view part : parts) result.append(part);
    return result;
}

} // namespace

std::string FormatDate(std::string_view value, DateStyle style) {
    const std::string_view year = piece(value, 0, 4);
    const std::string_view monthPiece = piece(value, 4, 2);
    const std::string_view dayPiece = piece(value, 6, 2);
    // Returns before any check: "20240305" gives "2024-03-05", and an empty value gives "--".
    if (style == DateStyle::Dash) return concat({year, "-", monthPiece, "-", dayPiece});

    // Without this, a blank value would make readInteger throw.
    if (trimBlanks(value).empty()) return {};
    const int month = readInteger(monthPiece);
    const std::string day = std::to_string(readInteger(dayPiece));
    if (style == DateStyle::Slash) return concat({year, "/", std::to_string(month), "/", day});
    if (style == DateStyle::Chinese) return concat({year, YearMark, std::to_string(month), MonthMark, day, DayMark});
    // "20240305" gives "March 5, 2024".
    return concat({monthName(month), " ", day, ", ", year});
}

} // namespace slipforge::job
