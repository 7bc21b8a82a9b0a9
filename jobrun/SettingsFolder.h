#pragma once

#include <QByteArray>
#include <QString>

namespace slipforge::jobrun {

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

// The settings folder of the program whose executable the link
// /proc/self/exe names: `programLink` is what readlink gives for it. Only
// the folder part is used. When the program's file has been replaced or
// removed since it started (a package upgrade), the kernel appends
// " (deleted)" to the file's name; the folder is still the one the program
// was started from and where its replacement lies, so it still counts.
// Throws job::JobError when the link names no file in a folder (a program
// started from memory): the settings are never looked for in the current
// folder.
QString settingsFolderOfProgram(const QByteArray& programLink);

// The running program's settings folder, always an absolute path. Throws
// job::JobError, saying what to do, when the program's own path cannot be
// read.
QString settingsFolder();

} // namespace slipforge::jobrun
