// Where the programs find their settings and pictures, and which footer
// contacts are only the examples' placeholders.

#include "jobrun/SettingsFolder.h"
#include "job/JobError.h"
#include "jobrun/SetupCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace slipforge::jobrun {
namespace {

// Checks the settings lookup from an executable's folder, from the link text of a running program,
// and from the test program itself. The link cases build on the folder cases, since a path has to
// lose its file name, and a deleted mark if it has one, before the folder rule applies. The rest
// tells placeholder contacts from real ones and runs the translation check against a temporary
// folder whose content changes from case to case.
TEST(SettingsFolder, InstalledProgramsUseTheirRootsEtcFolderOthersTheirOwn) {
    // A folder ending in the whole components usr/bin is swapped for etc/slipforge under the same
    // root: /tmp/unpacked/usr/bin becomes /tmp/unpacked/etc/slipforge. A trailing slash or a dot
    // component makes no difference, while /opt/myusr/bin and /usr/local/bin do not match and stay
    // as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin", "/etc/slipforge"},
        {"/tmp/unpacked/usr/bin", "/tmp/unpacked/etc/slipforge"},
        {"/tmp/unpacked/usr/bin/", "/tmp/unpacked/etc/slipforge"},
        {"/tmp/unpacked/usr/./bin", "/tmp/unpacked/etc/slipforge"},
        {"/work/slipforge/build/app", "/work/slipforge/build/app"},
        {"/usr/local/bin", "/usr/local/bin"},
        {"/opt/myusr/bin", "/opt/myusr/bin"},
        {"/usr/bin/slipforge-1.0", "/usr/bin/slipforge-1.0"},
    };
    for (const auto& [executableFolder, expected] : cases)
        EXPECT_EQ(settingsFolderFor(QString::fromUtf8(executableFolder)), QString::fromUtf8(expected))
            << executableFolder;
}

// What readlink gives for /proc/self/exe, and the settings folder it leads to
// (nullptr: no folder, the program must stop).
TEST(SettingsFolder, ComesFromTheProgramsOwnPathNeverFromTheCurrentFolder) {
    // The deleted mark is stripped only at the end of the link: /opt/old (deleted)/slipforge keeps
    // it as part of the folder's name. A link that is not absolute gives no folder, and neither
    // does a memfd program, although its link starts with a slash as /slipforge does.
    const std::pair<const char*, const char*> cases[] = {
        {"/work/slipforge/build/app/slipforge", "/work/slipforge/build/app"},
        {"/usr/bin/slipforge", "/etc/slipforge"},
        // Replaced or removed while it ran (an upgrade): the folder still counts.
        {"/usr/bin/slipforge (deleted)", "/etc/slipforge"},
        {"/tmp/unpacked/usr/bin/slipforge-render (deleted)", "/tmp/unpacked/etc/slipforge"},
        {"/opt/slipforge/slipforge (deleted)", "/opt/slipforge"},
        {"/opt/old (deleted)/slipforge", "/opt/old (deleted)"},
        {"/slipforge", "/"},
        {"/opt/澄川/slipforge", "/opt/澄川"},
        {"", nullptr},
        {" (deleted)", nullptr},
        {"slipforge", nullptr},
        {"bin/slipforge (deleted)", nullptr},
        {"/memfd:slipforge (deleted)", nullptr},
    };
    for (const auto& [link, expected] : cases) {
        SCOPED_TRACE(link);
        if (expected) {
            EXPECT_EQ(settingsFolderOfProgram(QByteArray(link)), QString::fromUtf8(expected));
            continue;
        }
        try {
            const QString folder = settingsFolderOfProgram(QByteArray(link));
            ADD_FAILURE() << "settings folder \"" << folder.toStdString() << "\" for a program with no folder";
        } catch (const job::JobError& error) {
            // The message quotes the link unchanged, with the deleted mark still on it.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Cannot find the settings folder: the program runs from \"%1\", which is not a "
                                     "file in a folder; start it from its installed file")
                          .arg(QString::fromUtf8(link)));
        }
    }
}

TEST(SettingsFolder, OfTheRunningProgramIsItsOwnFolder) {
    // Holds while the test program lies outside a usr/bin folder; from there the answer would be
    // the etc folder instead.
    EXPECT_EQ(settingsFolder(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

TEST(ExampleContacts, PlaceholdersAreToldFromTheCompanysOwn) {
    const std::pair<const char*, bool> websites[] = {
        {"www.example.com", true},     {"example.org", true},     {"https://portal.example.net/fund", true},
        {"澄川.example", true},        {"WWW.EXAMPLE.COM", true}, {"www.chengchuan-fund.cn", false},
        {"www.example.com.cn", false}, {"myexample.com", false},  {"", false},
    };
    for (const auto& [website, example] : websites)
        EXPECT_EQ(isExampleWebsite(QString::fromUtf8(website)), example) << website;
    EXPECT_TRUE(isExampleHotline(QStringLiteral("400-000-0000")));
    EXPECT_FALSE(isExampleHotline(QStringLiteral("400-888-6666")));
}

// Qt's own texts, looked for in a folder of the test's making: none, a damaged
// file, and a file Qt loads (the program's own translation under Qt's name).
TEST(QtTranslationsCheck, AMissingOrDamagedChineseFileIsAProblem) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("qtbase_zh_CN.qm"));
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Language language;
        bool ready;
        QString text;
    };
    // The order matters, as the cases share one folder: the second needs it empty, the third
    // leaves a damaged file and the fourth replaces that.
    const Case cases[] = {
        {"English needs no file", [] {}, Language::English, true, QStringLiteral("English, built in")},
        {"Chinese, no file", [] {}, Language::SimplifiedChinese, false,
         QStringLiteral("Chinese is missing from %1 (qtbase_zh_CN.qm): Qt's dialogs and buttons speak English. "
                        "Install the package qt6-translations-l10n.")
             .arg(folder.path())},
        {"Chinese, damaged file",
         [&] {
             QFile damaged(file);
             ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
             // The file object closes at the end of this function, which puts the 17 bytes on disk
             // before the check reads them.
             ASSERT_EQ(damaged.write("not a translation"), 17);
         },
         Language::SimplifiedChinese, false,
         QStringLiteral("Chinese is missing from %1 (qtbase_zh_CN.qm): Qt's dialogs and buttons speak English. "
                        "Install the package qt6-translations-l10n.")
             .arg(folder.path())},
        {"Chinese, file present",
         [&] {
             // QFile::copy refuses to overwrite, so the damaged file has to go first.
             QFile::remove(file);
             ASSERT_TRUE(QFile::copy(QStringLiteral(":/i18n/slipforge_zh_CN.qm"), file));
         },
         Language::SimplifiedChinese, true, QStringLiteral("Chinese, from %1").arg(folder.path())},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.prepare();
        const CheckSection section = SetupCheck::qtTranslations(test.language, folder.path());
        // Ends the test before the indexing below could run past an empty list.
        ASSERT_EQ(section.findings.size(), 1u);
        EXPECT_EQ(section.findings[0].ready, test.ready);
        EXPECT_EQ(section.findings[0].subject, QStringLiteral("Qt's texts"));
        EXPECT_EQ(section.findings[0].text, test.text);
    }
}

} // namespace
} // namespace slipforge::jobrun
