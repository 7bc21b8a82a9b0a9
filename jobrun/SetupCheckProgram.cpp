/*
 * Runs the set-up check as a whole program and prints what it found. runSetupCheck prepares Qt and
 * the language, has checkSetup gather the sections, and prints the text setupReport makes of them.
 * countProblems supplies both the verdict and the exit status, so the two rest on the same count.
 * An empty print query leaves out the sections on Qt's texts and on printing.
 */
#include "SetupCheckProgram.h"

#include "Translations.h"

#include "DisplayFallback.h"
#include "FooterSettings.h"
#include "JobRun.h"
#include "job/JobError.h"

#include <QGuiApplication>
#include <QLibraryInfo>

#include <cstdio>
#include <cstring>

namespace slipforge::jobrun {

namespace {

// Exists for its translation context: tr() here looks texts up under SetupCheck, the context the
// checks themselves declare.
class SetupReport {
    Q_DECLARE_TR_FUNCTIONS(SetupCheck)

public:
    static QString text(const std::vector<CheckSection>& sections, CheckedProgram program) {
        const QString ready = tr("ok");
        const QString problem = tr("PROBLEM");
        // Both marks are padded to the longer one in the current language, so the subjects line
        // up: in English "ok" gets five spaces to match the seven letters of "PROBLEM".
        const qsizetype width = std::max(ready.size(), problem.size());
        QString report;
        for (const CheckSection& section : sections) {
            report += section.heading + QLatin1Char('\n');
            // The three strings go into one arg call, so a "%1" inside a path or text is printed
            // as it stands.
            for (const Finding& finding : section.findings)
                report +=
                    QStringLiteral("  %1  %2: %3\n")
                        .arg((finding.ready ? ready : problem).leftJustified(width), finding.subject, finding.text);
        }
        const int problems = countProblems(sections);
        if (program == CheckedProgram::SlipforgeRender)
            report +=
                problems == 0 ? tr("Ready to render.\n") : tr("Not ready to render: %n problem(s).\n", "", problems);
        else
            report +=
                problems == 0 ? tr("Ready to print.\n") : tr("Not ready to print: %n problem(s).\n", "", problems);
        return report;
    }
};

} // namespace

bool isSetupCheckRequest(int argc, const char* const* argv) {
    return argc == 2 && std::strcmp(argv[1], "--check") == 0;
}

std::vector<CheckSection> checkSetup(const PrintServiceQuery& askPrintService, const CheckedFiles& files) {
    std::vector<CheckSection> sections;
    // Both paths are found before a section is added. A JobError from either lookup therefore
    // gives one section in place of two, even when the caller named a picture folder.
    try {
        const QString iniPath = footerSettingsPath();
        const QString pictureFolder = files.pictureFolder.isEmpty() ? defaultPictureFolder() : files.pictureFolder;
        sections.push_back(SetupCheck::settingsFile(iniPath));
        sections.push_back(SetupCheck::pictures(pictureFolder));
    } catch (const job::JobError& failure) {
        sections.push_back(SetupCheck::settingsFolderUnknown(QString::fromUtf8(failure.what())));
    }
    sections.push_back(SetupCheck::fonts());
    if (!askPrintService) return sections;
    // Only the printing program shows Qt's dialogs to a clerk.
    sections.push_back(
        SetupCheck::qtTranslations(languageFromEnvironment(), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    sections.push_back(SetupCheck::printing(askPrintService()));
    return sections;
}

QString setupReport(const std::vector<CheckSection>& sections, CheckedProgram program) {
    return SetupReport::text(sections, program);
}

int countProblems(const std::vector<CheckSection>& sections) {
    int problems = 0;
    for (const CheckSection& section : sections)
        for (const Finding& finding : section.findings)
            if (!finding.ready) ++problems;
    return problems;
}

int runSetupCheck(int argc, char** argv, CheckedProgram program, const PrintServiceQuery& askPrintService,
                  const CheckedFiles& files) {
    // Fonts are looked up the way rendering does it, without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    provideRuntimeDirectory();
    // Qt chooses its platform plugin while this object is constructed, so the environment has to
    // be ready before it.
    QGuiApplication application(argc, argv);
    // Comes before the checks because their texts are translated as they are made, not when
    // printed.
    useLanguage(languageFromEnvironment());
    const std::vector<CheckSection> sections = checkSetup(askPrintService, files);
    std::fputs(setupReport(sections, program).toLocal8Bit().constData(), stdout);
    // A report that could not be written out also gives 1, even when no finding is a problem.
    return std::fflush(stdout) == 0 && countProblems(sections) == 0 ? 0 : 1;
}

} // namespace slipforge::jobrun
