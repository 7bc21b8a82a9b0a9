/*
 * Derives the settings folder from the program's folder, swapping the packaged program directory
 * at its end for the packaged settings directory.
 */
#include "app/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace slipforge::app {

QString settingsFolderFor(const QString& executableFolder) {
    // Also drops a trailing slash, which would defeat the endsWith test.
    const QString folder = QDir::cleanPath(executableFolder);
    const QString installedPrograms = QStringLiteral("/" SLIPFORGE_PACKAGE_BINDIR);
    if (!folder.endsWith(installedPrograms)) return folder;
    const QString root = folder.chopped(installedPrograms.size());
    return root + QStringLiteral("/" SLIPFORGE_PACKAGE_SETTINGSDIR);
}

QString settingsFolder() { return settingsFolderFor(QCoreApplication::applicationDirPath()); }

} // namespace slipforge::app
