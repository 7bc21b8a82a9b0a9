#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace slipforge::docframe::pdf {

// An indirect object of the file being written, by its number (generation 0).
struct ObjectRef {
    std::uint32_t number = 0;
    bool isSet() const { return number != 0; }
    friend bool operator==(ObjectRef, ObjectRef) = default;
    friend auto operator<=>(ObjectRef, ObjectRef) = default;
};

// PDF values written as text, the way the file holds them. Each returns the
// value's syntax, to be placed in a dictionary, an array or an object.
std::string pdfName(std::string_view name); // "/Name", with # escapes
std::string pdfInteger(long long value);    // "12"
std::string pdfReference(ObjectRef object); // "12 0 R"
// The same, added to `text`: a tagged statement writes a hundred thousand.
void appendInteger(std::string& text, long long value);
void appendReference(std::string& text, ObjectRef object);
std::string pdfByteString(std::string_view bytes);                    // "(...)", escaped
void appendStringContents(std::string& text, std::string_view bytes); // what goes between the parentheses
std::string pdfTextString(const QString& text);                       // ASCII as it is, anything else as UTF-16BE
std::string pdfArray(std::initializer_list<std::string_view> items);  // "[a b c]"
std::string pdfReferenceArray(const std::vector<ObjectRef>& objects); // "[1 0 R 2 0 R]"

// A dictionary's text, built key by key in the order given.
class PdfDictionary {
public:
    // `key` without its slash; `value` as one of the functions above makes it.
    PdfDictionary& set(std::string_view key, std::string_view value);
    bool empty() const { return entries_.empty(); }
    std::string text() const { return "<<" + entries_ + ">>"; }

private:
    std::string entries_;
};

} // namespace slipforge::docframe::pdf
