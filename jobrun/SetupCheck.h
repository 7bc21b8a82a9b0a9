#pragma once

#include "PrintServiceStatus.h"
#include "Translations.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

namespace slipforge::jobrun {

// One thing the programs rely on, and whether it is ready. `text` says what
// was found and, when it is not ready, what the installer should do.
struct Finding {
    bool ready = false;
    QString subject;
    QString text;
};

// The findings about one part of the set-up, under a heading naming it.
struct CheckSection {
    QString heading;
    std::vector<Finding> findings;
};

// What an installer needs to know before the first job: each part checked
// on its own, without changing anything.
class SetupCheck {
    Q_DECLARE_TR_FUNCTIONS(SetupCheck)

public:
    // In place of the settings file and the pictures when the settings folder
    // cannot be found; `reason` says why.
    static CheckSection settingsFolderUnknown(const QString& reason);
    // The settings file, read as a job reads it, and the footer contacts in
    // it: unreadable (every job fails), missing, empty, or still the example
    // contacts the examples ship with.
    static CheckSection settingsFile(const QString& iniPath);
    // The picture folder and every picture file the layouts can use, each
    // loaded as a job loads it: found (with its size), missing, something
    // other than a file, or no valid bitmap.
    static CheckSection pictures(const QString& folder);
    // One picture file, for the use `use` names.
    static Finding picture(const QString& path, const QString& use);
    // Every layout font and the installed face it is drawn with.
    static CheckSection fonts();
    // Qt's own texts (its dialogs' buttons) in the user's language, looked for
    // in `qtFolder` as the program looks for them.
    static CheckSection qtTranslations(Language language, const QString& qtFolder);
    // The print service, its printers and the default printer.
    static CheckSection printing(const PrintServiceStatus& status);
};

// Contacts that only stand in for the company's own: the example telephone
// number, and web addresses in the domains reserved for examples.
bool isExampleHotline(const QString& hotline);
bool isExampleWebsite(const QString& website);

} // namespace slipforge::jobrun
