// Feeds arbitrary bytes to the record splitter. The first two bytes are the
// delimiter and the quote character, the rest is the record line. Besides
// crashes and sanitizer reports it stops on a broken promise:
// - with any delimiter and quote, the fields are numbered from 1, only the last
//   lacks a delimiter, the values come from the line, and only a record that
//   begins with the quote character has a value holding the delimiter;
// - a well-formed record (every field quoted) made of the values found between
//   the line's line feeds, with a delimiter and quote a host uses, gives back
//   exactly those values, delimiters inside them included;
// - counting the fields finds as many as splitting them.
// Every value is also decoded from GBK.
#include "Promise.h"

#include "job/Gbk.h"
#include "job/Record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace slipforge::job;
using slipforge::fuzz::require;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool beginsWithQuote(std::string_view line, char quote) {
    const auto first = std::find_if_not(line.begin(), line.end(), isBlank);
    return first != line.end() && lowerCase(*first) == lowerCase(quote);
}

void requireFields(std::string_view line, char delimiter, char quote, const std::vector<RecordField>& fields) {
    const bool mayHoldDelimiter = beginsWithQuote(line, quote);
    std::size_t valueBytes = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        require(fields[i].number == int(i) + 1, "fields numbered from 1");
        require(fields[i].followedByDelimiter || i + 1 == fields.size(), "only the last field lacks a delimiter");
        require(mayHoldDelimiter || fields[i].value.find(delimiter) == std::string::npos,
                "only a quoted value holds the delimiter");
        valueBytes += fields[i].value.size();
        fromGbk(fields[i].value);
    }
    require(valueBytes <= line.size(), "values come from the line");
    require(fields.size() <= std::size_t(std::count(line.begin(), line.end(), delimiter)) + 1,
            "at most one field a delimiter");
}

// A value as a host writes it between quotes: without the quote character and
// without blanks at its ends.
std::string hostValue(std::string_view text, char quote) {
    std::string value;
    for (const char c : text)
        if (c != quote) value += c;
    const auto first = std::find_if_not(value.begin(), value.end(), isBlank);
    const auto last = std::find_if_not(value.rbegin(), value.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

// Delimiters and quotes as hosts use them: no blanks, no letters (a quote letter
// is removed in both cases), and quotes that no double-byte character can take
// as its second byte.
constexpr std::array HostDelimiters{',', '|', ';'};
constexpr std::array HostQuotes{'"', '\''};
constexpr std::size_t MaxRoundTripFields = 64;

void requireRoundTrip(std::string_view text, char delimiter, char quote) {
    std::vector<std::string> values;
    for (std::size_t start = 0; start <= text.size() && values.size() < MaxRoundTripFields;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        values.push_back(hostValue(text.substr(start, end - start), quote));
        start = end + 1;
    }
    // A record has many fields; a lone field would keep its opening quote.
    if (values.size() == 1) values.emplace_back();

    std::string record;
    for (const std::string& value : values) {
        if (!record.empty()) record += delimiter;
        record += quote + value + quote;
    }
    const std::vector<RecordField> fields = SplitRecord(record, delimiter, quote);
    require(fields.size() == values.size(), "a quoted record has its fields");
    for (std::size_t i = 0; i < fields.size(); ++i) require(fields[i].value == values[i], "a quoted value comes back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view line = bytes.substr(2);
    const std::vector<RecordField> fields = SplitRecord(line, bytes[0], bytes[1]);
    requireFields(line, bytes[0], bytes[1], fields);
    require(CountRecordFields(line, bytes[0], bytes[1]) == int(fields.size()), "the count is the split's");
    requireRoundTrip(line, HostDelimiters[data[0] % HostDelimiters.size()], HostQuotes[data[1] % HostQuotes.size()]);
    return 0;
}
