#pragma once

#include <QString>

namespace slipforge::app {

// The folder holding the programs' settings file "slipforge.ini" and the
// picture folder "pic".
//
// An installed program, one whose executable lies in <root>/usr/bin as the
// Debian package puts it, uses <root>/etc/slipforge: nobody needs to write
// beside /usr/bin, and an upgrade keeps the operator's files. Any other
// executable (the build tree, a copy in a folder of its own) uses its own
// folder. <root> is "/" on a machine the package is installed on, and the
// folder the package was unpacked into anywhere else.
QString settingsFolderFor(const QString& executableFolder);

// The running program's settings folder.
QString settingsFolder();

} // namespace slipforge::app
