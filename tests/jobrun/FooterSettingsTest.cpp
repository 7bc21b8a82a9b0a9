// The optional settings file with the company's contacts for the footer lines.

#include "jobrun/FooterSettings.h"
#include "tests/app/AppFixtures.h"

#include <gtest/gtest.h>

namespace slipforge::jobrun {
namespace {

struct SettingsCase {
    const char* name;
    // A null pointer and "" are different cases: with the first no file is written, with the
    // second an empty one is. Both give empty contacts.
    const char* content; // UTF-8 bytes of the file; nullptr: no file
    const char* hotline;
    const char* website;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.name; }

// A key counts only inside [footer]: the same key before any section, or under [printer] or
// [other], neither sets nor overwrites a contact. The first equals sign ends the name and the rest
// of the line is the value, less the blanks around it, so hotline="400", 021-1=2 gives "400",
// 021-1=2 with its quotes.
const SettingsCase SettingsCases[] = {
    {"no file", nullptr, "", ""},
    {"both keys", "[footer]\nhotline=400-888-6666\nwebsite=www.chengchuan-fund.example\n", "400-888-6666",
     "www.chengchuan-fund.example"},
    {"UTF-8 text, CR LF, blanks around",
     "[footer]\r\nhotline = 400-888-6666（工作日 9:00-17:00） \r\nwebsite=\t澄川.example\r\n",
     "400-888-6666（工作日 9:00-17:00）", "澄川.example"},
    {"byte-order mark and comments", "\xEF\xBB\xBF; contacts\n# printed in every footer\n[footer]\nhotline=95500\n",
     "95500", ""},
    {"one key missing", "[footer]\nwebsite=www.example.com\n", "", "www.example.com"},
    {"keys of another section", "[printer]\nhotline=1\n[footer]\nwebsite=w\n[other]\nwebsite=x\n", "", "w"},
    {"keys before any section", "hotline=1\nwebsite=2\n", "", ""},
    {"names in any case", "[Footer]\nHotLine=1\nWEBSITE=2\n", "1", "2"},
    {"commas, quotes and equals signs kept", "[footer]\nhotline=\"400\", 021-1=2\n", "\"400\", 021-1=2", ""},
    {"empty file", "", "", ""},
};

class FooterSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(FooterSettings, ReadsTheContactsOrLeavesThemEmpty) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("slipforge.ini"));
    if (GetParam().content) {
        // The file object ends with this block, which closes the file and so writes out its bytes
        // before readFooterContacts opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    const FooterContacts contacts = readFooterContacts(path);
    // A null QString equals an empty one, so this does not tell a missing key from an empty value.
    EXPECT_EQ(contacts.hotline, QString::fromUtf8(GetParam().hotline));
    EXPECT_EQ(contacts.website, QString::fromUtf8(GetParam().website));
}

INSTANTIATE_TEST_SUITE_P(FooterSettings, FooterSettings, ::testing::ValuesIn(SettingsCases));

} // namespace
} // namespace slipforge::jobrun
