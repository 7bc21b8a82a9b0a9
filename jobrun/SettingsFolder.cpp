#include "SettingsFolder.h"

#include <QDir>
#include <QFileInfo>

namespace slipforge::app {

QString settingsFolderFor(const QString& executableFolder) {
    const QString folder = QDir::cleanPath(executableFolder);
    const QString installedPrograms = QStringLiteral("/" SLIPFORGE_PACKAGE_BINDIR);
    if (!folder.endsWith(installedPrograms)) return folder;
    const QString root = folder.chopped(installedPrograms.size());
    return root + QStringLiteral("/" SLIPFORGE_PACKAGE_SETTINGSDIR);
}

// From /proc rather than QCoreApplication: slipforge-render reads its settings
// before it creates any Qt application.
QString settingsFolder() {
    return settingsFolderFor(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

} // namespace slipforge::app
