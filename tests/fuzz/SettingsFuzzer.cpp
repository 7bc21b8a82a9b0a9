// Feeds arbitrary bytes to the reader of slipforge.ini. Besides crashes and
// sanitizer reports it stops on a broken promise: the contacts come out of the
// text, as whole values without blanks at their ends.
#include "Promise.h"

#include "jobrun/FooterSettings.h"

#include <cstdint>
#include <string_view>

namespace {

using slipforge::fuzz::require;

bool trimmed(const QString& value) { return value == value.trimmed(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto contacts = slipforge::jobrun::parseFooterContacts(bytes);
    require(trimmed(contacts.hotline) && trimmed(contacts.website), "values without blanks at their ends");
    require(contacts.hotline.size() <= qsizetype(size) && contacts.website.size() <= qsizetype(size),
            "values come from the text");
    require(!contacts.hotline.contains(QLatin1Char('\n')) && !contacts.website.contains(QLatin1Char('\n')),
            "a value is one line");
    return 0;
}
