#pragma once

#include "documents/SlipDocument.h"

#include <QString>

namespace slipforge::app {

// The company's contact details for the footer lines, from the optional
// settings file in the settings folder:
//
//   [footer]
//   hotline=400-000-0000
//   website=www.example.com
//
// The file is UTF-8; section and key names ignore case; values are taken as
// written, blanks at both ends removed; lines starting with ";" or "#" are
// comments. A missing or unreadable file, section or key leaves that value
// empty, so its caption prints alone.
documents::FooterContacts readFooterContacts(const QString& iniPath);

// "slipforge.ini" in the settings folder (see SettingsFolder.h).
QString footerSettingsPath();

} // namespace slipforge::app
