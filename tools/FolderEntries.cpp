/*
 * Groups the outputs by the folder part of their paths, lists each folder once and marks the
 * outputs whose names turn up. Every output starts as Absent and listFolder() writes by index, so
 * the result is in the order of `outputs`.
 */
#include "FolderEntries.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstring>

#include <dirent.h>

namespace slipforge::tools {

namespace {

// "b1.pdf" gives ".", "/b1.pdf" gives "/" and "out/b1.pdf" gives "out".
QString folderOf(const QString& path, qsizetype slash) {
    if (slash < 0) return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Marks the outputs `indexes` of one folder by what its listing holds.
void listFolder(const QString& folder, const std::vector<JobOutput>& outputs, const std::vector<std::size_t>& indexes,
                std::vector<Presence>& presence) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errno == ENOENT) return; // every output of the folder is new
        // The folder may hold these outputs though it cannot be listed, so Absent would claim too
        // much.
        for (const std::size_t index : indexes) presence[index] = Presence::Other;
        return;
    }
    QHash<QByteArray, std::size_t> byName;
    byName.reserve(qsizetype(indexes.size()));
    for (const std::size_t index : indexes) {
        const QString& output = outputs[index].output;
        byName.insert(QFile::encodeName(output.mid(output.lastIndexOf(QLatin1Char('/')) + 1)), index);
    }
    // readdir() returns null both at the end and on an error; only errno, cleared beforehand,
    // tells them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const auto found =
            byName.constFind(QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name))));
        if (found == byName.constEnd()) continue;
        // Some file systems report DT_UNKNOWN even for regular files; that becomes Other too.
        presence[*found] = entry->d_type == DT_REG ? Presence::Regular : Presence::Other;
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    if (!whole) // a listing broken off part-way: trust none of it
        for (const std::size_t index : indexes) presence[index] = Presence::Other;
}

} // namespace

std::vector<Presence> presenceOfOutputs(const std::vector<JobOutput>& outputs) {
    std::vector<Presence> presence(outputs.size(), Presence::Absent);
    QHash<QString, std::vector<std::size_t>> byFolder;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const QString& output = outputs[i].output;
        byFolder[folderOf(output, output.lastIndexOf(QLatin1Char('/')))].push_back(i);
    }
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) listFolder(it.key(), outputs, it.value(), presence);
    return presence;
}

} // namespace slipforge::tools
