/*
 * Judges whether an installation is ready to run jobs and words the results for the operator. The
 * checks share no state and can run in any order; each returns a titled section of findings, and a
 * finding holds a ready flag, its subject and a text that gives the remedy or what was found. The
 * settings file and the pictures go through the loaders that jobs use, and an exception from these
 * becomes a finding instead of ending the check. Where one failure makes the later questions
 * pointless, the section ends with it.
 */
#include "SetupCheck.h"

#include "DispatchTable.h"
#include "FooterSettings.h"
#include "PictureRule.h"
#include "docframe/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>

namespace slipforge::jobrun {

namespace {

// The Debian package that provides each family the layout faces map to.
QString fontPackage(const QString& family) {
    // Matched by prefix, so a regional variant such as "Noto Serif CJK SC" gives the same package.
    // A family outside these three gives an empty name.
    if (family.startsWith(QLatin1String("AR PL UMing"))) return QStringLiteral("fonts-arphic-uming");
    if (family.startsWith(QLatin1String("Noto Serif CJK"))) return QStringLiteral("fonts-noto-cjk");
    if (family.startsWith(QLatin1String("Liberation"))) return QStringLiteral("fonts-liberation2");
    return {};
}

} // namespace

// An exact match: the same digits with other separators count as a real number.
bool isExampleHotline(const QString& hotline) { return hotline == QLatin1String("400-000-0000"); }

bool isExampleWebsite(const QString& website) {
    const QString address = website.contains(QLatin1String("://")) ? website : QStringLiteral("http://") + website;
    const QString host = QUrl(address).host().toLower();
    for (const char* reserved : {"example", "example.com", "example.net", "example.org"}) {
        const QString domain = QLatin1String(reserved);
        if (host == domain || host.endsWith(QLatin1Char('.') + domain)) return true;
    }
    return false;
}

// The reason opens the sentence and gets its full stop here, so it should come without one.
CheckSection SetupCheck::settingsFolderUnknown(const QString& reason) {
    return {tr("Settings folder"),
            {{false, QStringLiteral("slipforge.ini, pic"),
              tr("%1. Every job fails until the program can find it.").arg(reason)}}};
}

CheckSection SetupCheck::settingsFile(const QString& iniPath) {
    CheckSection section{tr("Settings file %1").arg(QDir::toNativeSeparators(iniPath)), {}};
    const QString file = QStringLiteral("slipforge.ini");
    FooterContacts contacts;
    // Read the way every job reads it, so that the check refuses what a job refuses.
    try {
        contacts = readFooterContacts(iniPath);
    } catch (const std::exception& failure) {
        section.findings.push_back(
            {false, file,
             tr("%1. Every job fails until this is put right: make it a readable file of at most 64 KiB with a "
                "[footer] section holding \"hotline=\" and \"website=\".")
                 .arg(QString::fromUtf8(failure.what()))});
        return section;
    }
    // Tells a missing file, when reading it raised no exception, from a file with empty values:
    // the first needs writing, the second only filling in.
    if (!QFileInfo::exists(iniPath)) {
        section.findings.push_back(
            {false, file,
             tr("missing: the footers print without the company's telephone number and web address. Write the file "
                "with a [footer] section holding \"hotline=\" and \"website=\".")});
        return section;
    }
    // Both entries are judged before the section returns, so one run shows the gaps in either.
    // Whether a value is an example is decided by the caller, since each key has its own test.
    const auto contact = [&](const char* key, const QString& value, bool example, const QString& what) {
        const QString subject = QLatin1String(key);
        if (value.isEmpty())
            return Finding{
                false, subject,
                tr("empty: write the company's %1 after \"%2=\" in the [footer] section.").arg(what, subject)};
        if (example)
            return Finding{false, subject,
                           tr("still the example \"%1\": write the company's %2 after \"%3=\" in the [footer] section.")
                               .arg(value, what, subject)};
        return Finding{true, subject, value};
    };
    section.findings.push_back(contact("hotline", contacts.hotline, isExampleHotline(contacts.hotline),
                                       tr("customer-service telephone number")));
    section.findings.push_back(
        contact("website", contacts.website, isExampleWebsite(contacts.website), tr("web address")));
    return section;
}

// The loader has three outcomes: an exception means the job fails, an image means ready, and null
// means the job prints without the picture. Null is then split by what lies at the path, because
// the remedy differs.
Finding SetupCheck::picture(const QString& path, const QString& use) {
    const QString file = QFileInfo(path).fileName();
    std::shared_ptr<const QImage> image;
    // Loaded exactly as a job loads it: what a job refuses is not ready.
    try {
        image = loadPicture(path);
    } catch (const std::exception& failure) {
        // The two-argument arg() fills both places in one pass, so a "%1" inside the failure's own
        // text is not taken for a placeholder.
        return {false, file,
                tr("not a valid bitmap (%1): %2; every such job fails. Replace it with a Windows bitmap.")
                    .arg(use, QString::fromUtf8(failure.what()))};
    }
    if (image) return {true, file, tr("found (%1), %2 × %3 pixels").arg(use).arg(image->width()).arg(image->height())};
    const QFileInfo entry(path);
    // The folder test comes before exists(), which is true for a folder as well. A link that leads
    // nowhere ends up as missing, because exists() follows links.
    if (entry.isDir())
        return {false, file,
                tr("a folder, not a bitmap (%1): the documents print without the picture. Put the company's bitmap "
                   "in its place.")
                    .arg(use)};
    if (entry.exists())
        return {false, file,
                tr("not a regular file (%1): the documents print without the picture. Put the company's bitmap in "
                   "its place.")
                    .arg(use)};
    return {false, file, tr("missing (%1): the documents print without it. Put the company's bitmap here.").arg(use)};
}

CheckSection SetupCheck::pictures(const QString& folder) {
    CheckSection section{tr("Picture folder %1").arg(QDir::toNativeSeparators(folder)), {}};
    // No return here: the pictures are still checked one by one, so the operator also learns which
    // files the new folder needs.
    if (!QFileInfo(folder).isDir())
        section.findings.push_back(
            {false, QStringLiteral("pic"), tr("missing: create the folder and put the company's bitmaps in it.")});
    const auto check = [&](const DocumentEntry& entry, const char* pictureFile, const QString& role) {
        // The length is passed along, so the type code needs no terminating null.
        const QString use = role.arg(QLatin1String(entry.typeCode.data(), qsizetype(entry.typeCode.size())));
        section.findings.push_back(picture(QDir(folder).filePath(QLatin1String(pictureFile)), use));
    };
    // A file that several document types share is reported once for each, as every finding names
    // its type. The seal is null for a type that has none.
    for (const DocumentEntry& entry : dispatchTable()) {
        check(entry, entry.pictures.banner, tr("banner of document type %1"));
        if (entry.pictures.seal) check(entry, entry.pictures.seal, tr("seal of document type %1"));
    }
    return section;
}

// QFontDatabase needs a QGuiApplication, so one must exist before this runs.
CheckSection SetupCheck::fonts() {
    CheckSection section{tr("Fonts"), {}};
    for (const QString& face : docframe::Fonts::faceNames()) {
        const QStringList families = docframe::Fonts::families(face);
        // The search stops at the first installed family, so the list's order is the preference:
        // if only the second of three is installed, the face is ready and the second is named. If
        // none is, the package suggested is that of the first.
        const auto installed = std::find_if(families.begin(), families.end(),
                                            [](const QString& family) { return QFontDatabase::hasFamily(family); });
        if (installed == families.end())
            section.findings.push_back({false, face,
                                        tr("none of %1 is installed: install the package %2.")
                                            .arg(families.join(QLatin1String(", ")), fontPackage(families.front()))});
        else
            section.findings.push_back({true, face, tr("drawn with %1").arg(*installed)});
    }
    return section;
}

CheckSection SetupCheck::qtTranslations(Language language, const QString& qtFolder) {
    CheckSection section{tr("Language"), {}};
    const QString subject = tr("Qt's texts");
    // Qt's own source texts are English, so there is no file to look for.
    if (language == Language::English) {
        section.findings.push_back({true, subject, tr("English, built in")});
        return section;
    }
    // Loaded as the program loads them, so that a damaged file counts as missing.
    const QString file = QStringLiteral("qtbase_zh_CN");
    // The temporary translator is never installed, so the check leaves the running program's
    // language alone. load() adds ".qm" itself and, when that name fails, tries shorter ones such
    // as "qtbase_zh.qm".
    if (QTranslator().load(file, qtFolder)) {
        section.findings.push_back({true, subject, tr("Chinese, from %1").arg(QDir::toNativeSeparators(qtFolder))});
        return section;
    }
    section.findings.push_back(
        {false, subject,
         tr("Chinese is missing from %1 (%2.qm): Qt's dialogs and buttons speak English. Install the package "
            "qt6-translations-l10n.")
             .arg(QDir::toNativeSeparators(qtFolder), file)});
    return section;
}

CheckSection SetupCheck::printing(const PrintServiceStatus& status) {
    CheckSection section{tr("Printing"), {}};
    const QString service = tr("print service");
    // Each question needs the one before it answered, so the first obstacle ends the section.
    // Otherwise a silent service, whose printer count stays 0, would also be reported as having no
    // printer.
    if (!status.reachable) {
        // The blank belongs to the optional part, so without a failure text the sentence closes up
        // to "does not answer: start CUPS".
        const QString reason = status.failure.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(status.failure);
        section.findings.push_back(
            {false, service,
             tr("%1 does not answer%2: start CUPS (systemctl start cups) or name the scheduler in CUPS_SERVER.")
                 .arg(status.server, reason)});
        return section;
    }
    section.findings.push_back({true, service, tr("%1 answers").arg(status.server)});
    const QString printer = tr("default printer");
    if (status.printerCount == 0) {
        section.findings.push_back(
            {false, printer, tr("no printer is installed: add one (lpadmin -p PRINTER -E ...).")});
        return section;
    }
    if (status.defaultPrinter.isEmpty()) {
        section.findings.push_back(
            {false, printer,
             tr("none is chosen: choose one (lpadmin -d PRINTER, or lpoptions -d PRINTER for one user).")});
        return section;
    }
    // One finding for the queue: if it both refuses jobs and is stopped, only the refusal is
    // shown, and the stop appears at the next check once jobs are accepted.
    if (!status.acceptingJobs)
        section.findings.push_back(
            {false, printer, tr("%1 does not accept jobs: let it (cupsaccept %1).").arg(status.defaultPrinter)});
    else if (status.stopped)
        section.findings.push_back(
            {false, printer,
             tr("%1 is stopped%2: start it (cupsenable %1).")
                 .arg(status.defaultPrinter,
                      status.stateMessage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(status.stateMessage))});
    else
        section.findings.push_back({true, printer, tr("%1 accepts jobs").arg(status.defaultPrinter)});
    return section;
}

} // namespace slipforge::jobrun
