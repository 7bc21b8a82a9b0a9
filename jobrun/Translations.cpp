/*
 * Chooses between English and Chinese from the environment and installs the matching translators.
 * useLanguage first removes what an earlier call installed, then sets the default locale and, for
 * Chinese, loads the program's texts and Qt's own. The translators live in one process-wide
 * object, because Qt uses an installed translator without owning it. There is no locking around
 * that object.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace slipforge::jobrun {

namespace {

// The application's translators, kept so a later call can replace them.
struct InstalledTranslators {
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> program;

    void remove() {
        // Goes through the addresses of the members, so that reset empties the members themselves;
        // a slot that is already empty is passed over.
        for (auto* translator : {&qt, &program}) {
            if (*translator) QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
};

InstalledTranslators& installed() {
    static InstalledTranslators translators;
    return translators;
}

// Returns null, with nothing installed, when the file cannot be loaded. The caller must keep the
// result, since destroying it takes the texts away again.
std::unique_ptr<QTranslator> loadTranslator(const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

Language languageOfLocale(const QString& localeName) {
    // Only the first two letters count, in either case, so "zh_TW" gives Simplified Chinese too.
    return localeName.startsWith(QLatin1String("zh"), Qt::CaseInsensitive) ? Language::SimplifiedChinese
                                                                           : Language::English;
}

Language languageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // "zh_CN:en" yields "zh_CN". An empty first entry, as in ":en", counts as unset and the
        // next variable is tried.
        const QString value = qEnvironmentVariable(variable).section(QLatin1Char(':'), 0, 0);
        if (!value.isEmpty()) return languageOfLocale(value);
    }
    return Language::English;
}

void useLanguage(Language language) {
    InstalledTranslators& translators = installed();
    translators.remove();
    if (language == Language::English) {
        // English needs no translator: the texts in the source are English already.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return;
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    translators.program = loadTranslator(QStringLiteral("slipforge_zh_CN"), QStringLiteral(":/i18n"));
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Loaded apart from the program's texts, which stay Chinese when this one is missing.
    translators.qt = loadTranslator(QStringLiteral("qtbase_zh_CN"), qtFolder);
    if (!translators.qt)
        std::fprintf(stderr,
                     "%s: Qt's Chinese translations are missing from %s; install the package "
                     "qt6-translations-l10n so that Qt's dialogs speak Chinese\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(qtFolder));
}

} // namespace slipforge::jobrun
