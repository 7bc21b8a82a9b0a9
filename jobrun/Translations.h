#pragma once

#include <QString>

namespace slipforge::jobrun {

enum class Language { English, SimplifiedChinese };

// The language a locale name such as "zh_CN.UTF-8" asks for: Simplified
// Chinese for every Chinese locale, English for anything else.
Language languageOfLocale(const QString& localeName);

// The language of the user's locale: the first of LANGUAGE (a list, first
// entry), LC_ALL, LC_MESSAGES and LANG that is set.
Language languageFromEnvironment();

// Makes the clerk's texts and Qt's own dialogs speak the language, replacing
// what an earlier call set. Qt's texts come from the system's Qt translations;
// when they are missing a warning names the package that brings them, and the
// dialogs stay in English.
void useLanguage(Language language);

} // namespace slipforge::jobrun
