/*
 * Gets the owner password from the first line of a file. readOwnerPasswordFile() reads the bytes
 * under a size limit and hands them to ownerPasswordFromContent(), which checks and trims them;
 * failures to read and unusable content both end as UsageError.
 */
#include "OwnerPasswordFile.h"

#include "PdfPassword.h"
#include "RenderOptions.h"
#include "failure/Failure.h"
#include "jobrun/InputFiles.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace slipforge::tools {

namespace {

[[noreturn]] void refuse(const QString& file, const QString& reason) {
    throw UsageError(
        QStringLiteral("the owner password file \"%1\" cannot be used: %2").arg(file, reason).toStdString());
}

} // namespace

QByteArray ownerPasswordFromContent(const QByteArray& content, const QString& file) {
    if (content.size() > MaxOwnerPasswordFileBytes)
        refuse(file, QStringLiteral("it has more than %1 bytes; it should hold one password on one line")
                         .arg(MaxOwnerPasswordFileBytes));
    // This comes before the UTF-8 check because NUL is valid UTF-8: plain ASCII saved as UTF-16
    // without a byte order mark would pass that one.
    if (content.contains('\0')) refuse(file, QStringLiteral("it holds a NUL byte; save it as UTF-8 text (not UTF-16)"));
    if (!content.isValidUtf8()) refuse(file, QStringLiteral("it is not UTF-8 text; save it as UTF-8"));
    QByteArray text = content;
    // trimmed() does not remove a byte order mark, which would become part of the password.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    const qsizetype end = text.indexOf('\n');
    // Trimming drops the CR of a CR LF line, but also outer blanks: " my pass \r\n" gives "my
    // pass". Later lines are ignored.
    QByteArray password = (end < 0 ? text : text.left(end)).trimmed();
    if (password.isEmpty()) refuse(file, QStringLiteral("its first line holds no password"));
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        refuse(file, QStringLiteral("the password on its first line cannot be used: %1").arg(problem));
    return password;
}

QByteArray readOwnerPasswordFile(const QString& path) {
    jobrun::InputFile file;
    try {
        file = jobrun::readInputFile(path, MaxOwnerPasswordFileBytes, QStringLiteral("password file"));
    } catch (const Failure& error) {
        throw UsageError("the owner password file cannot be used: " + error.message());
    }
    QByteArray password = ownerPasswordFromContent(file.bytes, path);
    // Mode 0640 warns and 0600 does not; either way the password is returned.
    if (file.mode & (S_IRGRP | S_IROTH))
        std::fprintf(stderr,
                     "slipforge-render: warning: the owner password file \"%s\" can be read by other users; "
                     "make it readable by its owner only (chmod 600)\n",
                     QFile::encodeName(path).constData());
    return password;
}

} // namespace slipforge::tools
