/*
 * Gets the footer's hotline and website out of an INI text. readFooterContacts turns the path into
 * bytes, and parseFooterContacts walks them line by line, remembering whether the current section
 * is the footer's.
 */
#include "FooterSettings.h"

#include "SettingsFolder.h"
#include "job/JobFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace slipforge::jobrun {

namespace {

// A few lines of contacts; anything larger is not this file.
constexpr std::uint64_t MaxSettingsBytes = std::uint64_t{64} * 1024;

} // namespace

FooterContacts readFooterContacts(const QString& iniPath) {
    const std::string path = QFile::encodeName(iniPath).toStdString();
    struct stat status {};
    // Only a name that does not exist, a dangling link included, gives empty contacts. Other stat
    // failures go on to readRegularFile, which does the reporting.
    if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return {};
    return parseFooterContacts(job::readRegularFile(path, MaxSettingsBytes, "settings file").bytes);
}

FooterContacts parseFooterContacts(std::string_view bytes) {
    FooterContacts contacts;
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1); // byte-order mark some editors write

    bool inFooter = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of a Windows line end, so splitting at line
        // feeds is enough.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Another section's header turns the flag off again, so its keys are skipped.
            inFooter =
                line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("footer"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first equals sign splits the line: "website=a?b=c" gives the value "a?b=c". When a
        // key is repeated, the last value wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inFooter || equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("hotline"), Qt::CaseInsensitive) == 0)
            contacts.hotline = value;
        else if (key.compare(QLatin1String("website"), Qt::CaseInsensitive) == 0)
            contacts.website = value;
    }
    return contacts;
}

QString footerSettingsPath() { return QDir(settingsFolder()).filePath(QStringLiteral("slipforge.ini")); }

} // namespace slipforge::jobrun
