// "slipforge --check" and "slipforge-render --check" run as an installer runs
// them, against a settings folder a job would use: a file a job refuses is a
// problem with its reason, never a crash, and the exit status says whether
// anything is wrong.

#include "tests/app/AppFixtures.h"

#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace slipforge::testing {
namespace {

const QString Programs[] = {QStringLiteral(SLIPFORGE_PROGRAM), QStringLiteral(SLIPFORGE_RENDER_PROGRAM)};

// Every picture the layouts use, with the size of the company's own.
const std::pair<const char*, QSize> CompanyPictures[] = {
    {"GRZHQRSPH.bmp", {756, 64}}, {"JJJYPH.bmp", {756, 64}},    {"JJJYDZD.bmp", {130, 130}},
    {"GMYEZMPH.bmp", {756, 64}},  {"GMYEZM.bmp", {130, 130}},   {"ZHYEZMPH.bmp", {756, 64}},
    {"ZHYEZM.bmp", {130, 130}},   {"JGZHQRSPH.bmp", {756, 64}},
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void makeFifo(const QString& path) {
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// A bitmap's 14-byte file header and 40-byte information header for a
// 756 × 64 picture at 24 bits a pixel, and none of its pixels.
QByteArray headerOnlyBitmap() {
    QByteArray bytes(54, '\0');
    const auto put32 = [&](int offset, quint32 value) { qToLittleEndian(value, bytes.data() + offset); };
    const auto put16 = [&](int offset, quint16 value) { qToLittleEndian(value, bytes.data() + offset); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54);  // file size
    put32(10, 54); // pixel data offset
    put32(14, 40); // information header size
    put32(18, 756);
    put32(22, 64);
    put16(26, 1);  // planes
    put16(28, 24); // bits a pixel
    return bytes;
}

class SetupCheckProgram : public ::testing::Test {
protected:
    QTemporaryDir work;
    QTemporaryDir runtime;
    QDir bin{work.filePath(QStringLiteral("bin"))};

    void SetUp() override {
        ASSERT_TRUE(bin.mkpath(QStringLiteral("pic")));
        for (const QString& program : Programs)
            ASSERT_TRUE(QFile::copy(program, bin.filePath(QFileInfo(program).fileName())));
    }

    // The company's contacts and every picture, as an installer leaves them.
    void writeReadySettings() {
        QDir pictures(bin.filePath(QStringLiteral("pic")));
        ASSERT_TRUE(pictures.removeRecursively());
        ASSERT_TRUE(bin.mkdir(QStringLiteral("pic")));
        QFile::remove(bin.filePath(QStringLiteral("slipforge.ini")));
        writeFile(bin.filePath(QStringLiteral("slipforge.ini")),
                  "[footer]\nhotline=400-888-6666\nwebsite=www.chengchuan-fund.cn\n");
        for (const auto& [name, size] : CompanyPictures)
            writeBitmap(pictures.filePath(QLatin1String(name)), size.width(), size.height());
    }

    ProcessResult check(const QString& program, const char* locale) {
        QProcessEnvironment environment = headlessEnvironment(runtime.path());
        for (const char* variable : {"LANGUAGE", "LC_MESSAGES", "LANG"}) environment.remove(QLatin1String(variable));
        environment.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
        return runProcess(bin.filePath(QFileInfo(program).fileName()), {QStringLiteral("--check")}, work.path(),
                          environment);
    }
};

struct CheckCase {
    const char* name;
    std::function<void(const QDir& bin)> change; // from the ready settings
    const char* locale;
    int renderStatus; // slipforge's is always 1: the tests' print service does not exist
    const char* line; // %1: the settings folder
};

TEST_F(SetupCheckProgram, ReportsWhatAJobWouldRefuseAndNeverAborts) {
    const auto ini = [](const QDir& bin) { return bin.filePath(QStringLiteral("slipforge.ini")); };
    const auto picture = [](const QDir& bin, const char* name) {
        return QDir(bin.filePath(QStringLiteral("pic"))).filePath(QLatin1String(name));
    };
    const QByteArray oversized = "[footer]\nhotline=400-888-6666\n" + QByteArray(qsizetype{64} * 1024, ';') + '\n';
    const CheckCase cases[] = {
        {"settings file over 64 KiB", [&](const QDir& bin) { writeFile(ini(bin), oversized); }, "C.UTF-8", 1,
         "  PROBLEM  slipforge.ini: Cannot open file %1/slipforge.ini: the file has 65567 bytes, more than the limit "
         "of 65536 bytes for a settings file. Every job fails until this is put right: make it a readable file of at "
         "most 64 KiB with a [footer] section holding \"hotline=\" and \"website=\"."},
        {"settings file over 64 KiB, in Chinese", [&](const QDir& bin) { writeFile(ini(bin), oversized); },
         "zh_CN.UTF-8", 1,
         "  问题  slipforge.ini: Cannot open file %1/slipforge.ini: the file has 65567 bytes, more than the limit of "
         "65536 bytes for a settings file。在此问题解决之前，所有作业都会失败：请将它改为一个可读取、不超过 64 KiB "
         "的文件，其中的 [footer] 节须包含 \"hotline=\" 和 \"website=\"。"},
        {"settings file that is a FIFO", [&](const QDir& bin) { makeFifo(ini(bin)); }, "C.UTF-8", 1,
         "  PROBLEM  slipforge.ini: Cannot open file %1/slipforge.ini: it is a pipe (FIFO), not a settings file. Every "
         "job fails until this is put right: make it a readable file of at most 64 KiB with a [footer] section "
         "holding \"hotline=\" and \"website=\"."},
        {"truncated bitmap",
         [&](const QDir& bin) {
             QFile file(picture(bin, "GMYEZMPH.bmp"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         "C.UTF-8", 1,
         "  PROBLEM  GMYEZMPH.bmp: not a valid bitmap (banner of document type 2): Bitmap image is not valid (picture "
         "file \"%1/pic/GMYEZMPH.bmp\"); every such job fails. Replace it with a Windows bitmap."},
        {"bitmap of 54 bytes, the headers only",
         [&](const QDir& bin) { writeFile(picture(bin, "GMYEZMPH.bmp"), headerOnlyBitmap()); }, "C.UTF-8", 1,
         "  PROBLEM  GMYEZMPH.bmp: not a valid bitmap (banner of document type 2): Bitmap image is not valid (picture "
         "file \"%1/pic/GMYEZMPH.bmp\"); every such job fails. Replace it with a Windows bitmap."},
        {"bitmap that is a folder",
         [&](const QDir& bin) {
             ASSERT_TRUE(QFile::remove(picture(bin, "ZHYEZM.bmp")));
             ASSERT_TRUE(QDir().mkdir(picture(bin, "ZHYEZM.bmp")));
         },
         "C.UTF-8", 1,
         "  PROBLEM  ZHYEZM.bmp: a folder, not a bitmap (seal of document type 3): the documents print without the "
         "picture. Put the company's bitmap in its place."},
        {"bitmap that is a FIFO", [&](const QDir& bin) { makeFifo(picture(bin, "JJJYDZD.bmp")); }, "C.UTF-8", 1,
         "  PROBLEM  JJJYDZD.bmp: not a regular file (seal of document type 1): the documents print without the "
         "picture. Put the company's bitmap in its place."},
        {"the company's set-up", [](const QDir&) {}, "C.UTF-8", 0,
         "  ok       GMYEZMPH.bmp: found (banner of document type 2), 756 × 64 pixels"},
    };
    for (const CheckCase& test : cases) {
        SCOPED_TRACE(test.name);
        writeReadySettings();
        test.change(bin);
        const QString line = QString::fromUtf8(test.line).arg(bin.path());
        for (const QString& program : Programs) {
            SCOPED_TRACE(QFileInfo(program).fileName().toStdString());
            const ProcessResult result = check(program, test.locale);
            ASSERT_TRUE(result.finished) << "the check did not end";
            const bool rendering = program.endsWith(QLatin1String("-render"));
            // A crash (abort: 134) reads as -1.
            EXPECT_EQ(result.exitCode, rendering ? test.renderStatus : 1) << result.standardError.toStdString();
            EXPECT_TRUE(result.standardOutput.split(QLatin1Char('\n')).contains(line))
                << "expected the line\n"
                << line.toStdString() << "\nin\n"
                << result.standardOutput.toStdString();
            EXPECT_EQ(result.standardError, QString());
        }
    }
}

} // namespace
} // namespace slipforge::testing
