// Where the programs find their settings and pictures, and which footer
// contacts are only the examples' placeholders.

#include "jobrun/SettingsFolder.h"
#include "jobrun/SetupCheck.h"

#include <gtest/gtest.h>

namespace slipforge::app {
namespace {

TEST(SettingsFolder, InstalledProgramsUseTheirRootsEtcFolderOthersTheirOwn) {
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
        EXPECT_EQ(settingsFolderFor(QString::fromUtf8(executableFolder)), QString::fromUtf8(expected)) << executableFolder;
}

TEST(ExampleContacts, PlaceholdersAreToldFromTheCompanysOwn) {
    const std::pair<const char*, bool> websites[] = {
        {"www.example.com", true},   {"example.org", true},          {"https://portal.example.net/fund", true},
        {"澄川.example", true},      {"WWW.EXAMPLE.COM", true},      {"www.chengchuan-fund.cn", false},
        {"www.example.com.cn", false}, {"myexample.com", false},     {"", false},
    };
    for (const auto& [website, example] : websites)
        EXPECT_EQ(isExampleWebsite(QString::fromUtf8(website)), example) << website;
    EXPECT_TRUE(isExampleHotline(QStringLiteral("400-000-0000")));
    EXPECT_FALSE(isExampleHotline(QStringLiteral("400-888-6666")));
}

} // namespace
} // namespace slipforge::app
