#pragma once

#include <QString>

#include <string_view>

namespace slipforge::jobrun {

// The company's contact details every document prints in its footer lines.
struct FooterContacts {
    QString hotline;
    QString website;

    bool operator==(const FooterContacts&) const = default;
};

// The company's contact details for the footer lines, from the optional
// settings file in the settings folder:
//
//   [footer]
//   hotline=400-000-0000
//   website=www.example.com
//
// The file is UTF-8; section and key names ignore case; values are taken as
// written, blanks at both ends removed; lines starting with ";" or "#" are
// comments. A missing file, section or key leaves that value empty, so its
// caption prints alone. A file that is there must be a regular file of at most
// 64 KiB that can be read; otherwise throws job::JobError ("Cannot open file
// <path>: <reason>").
FooterContacts readFooterContacts(const QString& iniPath);

// The contacts of the settings file's text (UTF-8), by the rules above.
FooterContacts parseFooterContacts(std::string_view bytes);

// "slipforge.ini" in the settings folder (see SettingsFolder.h). Throws
// job::JobError when the settings folder cannot be found.
QString footerSettingsPath();

} // namespace slipforge::jobrun
