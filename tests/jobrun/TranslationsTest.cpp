// Which language the clerk's texts follow, from the locale the environment names.

#include "jobrun/Translations.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <array>

namespace slipforge::jobrun {
namespace {

// Sets the four locale variables to known values, asks for the language and compares. Their order
// here is also the order of the values in each case and of the saved copies, so one index ties all
// three together. Every case sets all four, which keeps the machine's own locale out of the
// result.
constexpr std::array<const char*, 4> LocaleVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one case and puts the test's own back after it.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const std::array<const char*, 4>& values) {
        for (std::size_t i = 0; i < LocaleVariables.size(); ++i) {
            saved_[i] = qgetenv(LocaleVariables[i]);
            // An empty value is set too; the cases expect it to be passed over in favour of the
            // next variable.
            qputenv(LocaleVariables[i], values[i]);
        }
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < LocaleVariables.size(); ++i) qputenv(LocaleVariables[i], saved_[i]);
    }

private:
    std::array<QByteArray, 4> saved_;
};

TEST(Translations, TheFirstLocaleVariableSetDecides) {
    using L = Language;
    struct Case {
        std::array<const char*, 4> values; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        Language language;
    };
    // LANGUAGE holds a list whose first entry counts: en_GB:zh_CN gives English though LANG is
    // Chinese. zh_TW gives Simplified Chinese as well, and de_DE falls to English.
    const Case cases[] = {
        {{"", "", "", "zh_CN.UTF-8"}, L::SimplifiedChinese},
        {{"", "", "", "zh_CN.GB18030"}, L::SimplifiedChinese},
        {{"", "", "", "zh_TW.UTF-8"}, L::SimplifiedChinese},
        {{"", "", "", "en_US.UTF-8"}, L::English},
        {{"", "", "", "C.UTF-8"}, L::English},
        {{"", "", "", ""}, L::English},
        {{"zh_CN:en_US", "en_US.UTF-8", "", "en_US.UTF-8"}, L::SimplifiedChinese},
        {{"en_GB:zh_CN", "", "", "zh_CN.UTF-8"}, L::English},
        {{"", "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, L::English},
        {{"", "zh_CN.UTF-8", "", "en_US.UTF-8"}, L::SimplifiedChinese},
        {{"", "", "zh_CN.UTF-8", "en_US.UTF-8"}, L::SimplifiedChinese},
        {{"", "", "de_DE.UTF-8", "zh_CN.UTF-8"}, L::English},
    };
    for (const Case& test : cases) {
        // Named so that it lasts until the end of the pass; an unnamed one would restore the
        // variables before the call below.
        const LocaleEnvironment environment(test.values);
        EXPECT_EQ(languageFromEnvironment(), test.language)
            << test.values[0] << " | " << test.values[1] << " | " << test.values[2] << " | " << test.values[3];
    }
}

} // namespace
} // namespace slipforge::jobrun
