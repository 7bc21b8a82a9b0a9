#pragma once

// Fixtures for the job-run tests: job files written the way hosts write them,
// bitmaps for the picture folder, and bounded runs of the two programs.

#include "tests/support/JobBuilder.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace slipforge::testing {

// Writes a job file: the lines in GBK, each ended by CR LF.
inline void writeJob(const QString& path, const QStringList& lines) {
    const std::string bytes = gbkJob(lines);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size())) << path.toStdString();
}

// The customer every confirmation test job is about.
const QString CustomerName = QStringLiteral("陈思远");

// A complete job for a confirmation (type code "0" or "4"): output mode,
// the two parameter lines and a header record of 46 fields; `changes`
// replaces header values.
inline QStringList confirmationJob(const QString& typeCode, const QString& outputMode = QStringLiteral("2"),
                                   const FieldValues& changes = {}, RecordFormat format = {}) {
    FieldValues values{{4, QStringLiteral("陈思远")},
                       {5, QStringLiteral("上海市浦东新区世纪大道100号")},
                       {7, CustomerName},
                       {10, QStringLiteral("880012345678")},
                       {11, QStringLiteral("澄川基金直销中心")},
                       {13, QStringLiteral("身份证")},
                       {14, QStringLiteral("440106197806124517")},
                       {15, QStringLiteral("021-58881234")},
                       {24, QStringLiteral("6222020200112233445")},
                       {29, QStringLiteral("021-58881235")},
                       {43, QStringLiteral("20141231")},
                       {44, QStringLiteral("陈思远")},
                       {45, QStringLiteral("上海陆家嘴营业部")}};
    for (const auto& [number, value] : changes) values[number] = value;
    return jobLines({typeCode, outputMode}, {record('1', 46, values, format)});
}

// A fund balance certificate (type code "2") holding `holdings` funds.
inline QStringList certificateJob(int holdings) {
    QStringList records{record('1', 46,
                               {{7, CustomerName},
                                {14, QStringLiteral("440106197806124517")},
                                {43, QStringLiteral("20141231")},
                                {46, QStringLiteral("CHEN SIYUAN")}})};
    for (int i = 1; i <= holdings; ++i)
        records << record('2', 12,
                          {{3, QStringLiteral("澄川成长混合%1").arg(i)},
                           {6, QStringLiteral("%1.00").arg(1000 + i)},
                           {10, QStringLiteral("1.2345")},
                           {12, QStringLiteral("%1.35").arg(1234 + i)}});
    return jobLines({QStringLiteral("2"), QStringLiteral("2")}, records);
}

// A picture file that holds a valid Windows bitmap of the given size.
inline void writeBitmap(const QString& path, int width, int height, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP")) << path.toStdString();
}

// A picture file with the right name that is no bitmap at all.
inline void writeBrokenBitmap(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM this is not a bitmap, only its first two letters are");
}

struct ProcessResult {
    bool finished = false; // false: killed after the time limit
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// Runs a program and waits for it at most `timeoutMs`; a program still
// running then is killed and reported as not finished.
inline ProcessResult runProcess(const QString& program, const QStringList& arguments, const QString& workingDir,
                                const QProcessEnvironment& environment, int timeoutMs = 60000) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    process.setProcessEnvironment(environment);
    process.start();
    ProcessResult result;
    if (!process.waitForStarted(timeoutMs)) return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The environment the programs run in under test: no display, Qt's offscreen
// platform, a runtime folder of their own, and a print server that does not
// exist, so that nothing a test does can reach a real printer.
inline QProcessEnvironment headlessEnvironment(const QString& runtimeDir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/nonexistent/slipforge-test.sock"));
    return environment;
}

} // namespace slipforge::testing
