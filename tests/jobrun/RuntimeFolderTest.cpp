// The per-user runtime folder the programs provide for Qt when the session
// gives none: always under an absolute temporary folder, never in the folder
// the host started the program in.

#include "jobrun/DisplayFallback.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace slipforge::jobrun {
namespace {

// Sets the variables for one case and puts the test's own back after it.
class Variables {
public:
    Variables(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    ~Variables() {
        for (const Saved& variable : saved_) {
            if (variable.set)
                qputenv(variable.name, variable.value);
            else
                qunsetenv(variable.name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

TEST(RuntimeFolder, ARelativeTemporaryFolderIsNotTakenFromTheCurrentFolder) {
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    for (const char* temporary : {".", "tmp", ""}) {
        SCOPED_TRACE(temporary);
        const Variables variables{{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", temporary}};
        ASSERT_TRUE(QDir(current.path()).mkpath(QStringLiteral("tmp")));
        provideRuntimeDirectory();
        const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
        // Unset when /tmp's folder is someone else's; never relative.
        if (!folder.isEmpty()) {
            EXPECT_EQ(folder.toStdString(), "/tmp/runtime-" + std::to_string(::getuid()));
        }
        EXPECT_EQ(QDir(current.path())
                      .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                      .join(QLatin1Char(' '))
                      .toStdString(),
                  "tmp");
        EXPECT_TRUE(QDir(QDir(current.path()).filePath(QStringLiteral("tmp"))).isEmpty());
    }
    ASSERT_TRUE(QDir::setCurrent(previous));
}

} // namespace
} // namespace slipforge::jobrun
