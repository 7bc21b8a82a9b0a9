#pragma once

// A test that runs slipforge-render as a separate process, in a folder of its
// own and without a display.

#include "tests/app/AppFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slipforge::testing {

inline const QString Renderer = QStringLiteral(SLIPFORGE_RENDER_PROGRAM);

class RenderProgramTest : public ::testing::Test {
protected:
    QTemporaryDir work;
    QTemporaryDir runtime;

    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }

    QString job(const QString& name, const QStringList& lines) {
        QString file = path(name);
        writeJob(file, lines);
        return file;
    }

    ProcessResult render(const QStringList& arguments, const QString& program = Renderer) {
        return runProcess(program, arguments, work.path(), headlessEnvironment(runtime.path()));
    }
};

} // namespace slipforge::testing
