#include "tools/RenderOptions.h"

#include <QCommandLineParser>

namespace slipforge::tools {

namespace {

constexpr int MinDpi = 36;
constexpr int MaxDpi = 600;   // an A4 page at 600 dpi is already some 140 MB of pixels
constexpr int MaxJobs = 256;

[[noreturn]] void usageError(const QString& message) { throw UsageError(message.toStdString()); }

// A record setting given on the command line: one ASCII character that is no blank.
char recordCharacter(const QString& value, const char* option) {
    if (value.size() != 1 || value[0].unicode() <= u' ' || value[0].unicode() > 0x7F)
        usageError(QStringLiteral("%1 takes one single-byte (ASCII) character that is not a blank, not \"%2\"")
                       .arg(QLatin1String(option), value));
    return char(value[0].unicode());
}

int number(const QString& value, const char* option, int low, int high) {
    bool ok = false;
    const int result = value.toInt(&ok);
    if (!ok || result < low || result > high)
        usageError(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                       .arg(QLatin1String(option))
                       .arg(low)
                       .arg(high)
                       .arg(value));
    return result;
}

} // namespace

RenderOptions parseRenderOptions(const QStringList& arguments, int defaultJobs) {
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, {}, QStringLiteral("OUT"));
    const QCommandLineOption format(QStringLiteral("format"), {}, QStringLiteral("FORMAT"));
    const QCommandLineOption delimiter(QStringLiteral("delimiter"), {}, QStringLiteral("C"));
    const QCommandLineOption quote(QStringLiteral("quote"), {}, QStringLiteral("C"));
    const QCommandLineOption pictures(QStringLiteral("pictures"), {}, QStringLiteral("DIR"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), {}, QStringLiteral("N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), {}, QStringLiteral("N"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({output, format, delimiter, quote, pictures, dpi, jobs, help, version});

    if (!parser.parse(QStringList{QStringLiteral("slipforge-render")} + arguments)) usageError(parser.errorText());

    RenderOptions options;
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    if (options.help || options.version) return options;

    options.output = parser.value(output);
    if (parser.isSet(format)) {
        const QString name = parser.value(format).toLower();
        if (name == QLatin1String("pdf")) options.format = OutputFormat::Pdf;
        else if (name == QLatin1String("png")) options.format = OutputFormat::Png;
        else if (name == QLatin1String("json")) options.format = OutputFormat::Json;
        else usageError(QStringLiteral("--format takes pdf, png or json, not \"%1\"").arg(parser.value(format)));
    }
    if (parser.isSet(delimiter)) options.delimiter = recordCharacter(parser.value(delimiter), "--delimiter");
    if (parser.isSet(quote)) {
        // "@" stands for the double quotation mark, as on slipforge's command line.
        const char character = recordCharacter(parser.value(quote), "--quote");
        options.quote = character == '@' ? '"' : character;
    }
    options.pictureFolder = parser.value(pictures);
    if (parser.isSet(dpi)) options.dpi = number(parser.value(dpi), "--dpi", MinDpi, MaxDpi);
    options.jobs = parser.isSet(jobs) ? number(parser.value(jobs), "--jobs", 1, MaxJobs) : defaultJobs;
    options.jobFiles = parser.positionalArguments();
    if (options.jobFiles.isEmpty()) usageError(QStringLiteral("no job file given"));
    return options;
}

QString renderUsage() {
    return QStringLiteral(
        "Usage: slipforge-render [-o OUT] [--format pdf|png|json] [--delimiter C] [--quote C]\n"
        "                        [--pictures DIR] [--dpi N] [--jobs N] JOB...\n"
        "\n"
        "Renders Slipforge job files without printing them and without deleting them.\n"
        "\n"
        "  -o, --output OUT  the output file for one job; a folder for several jobs (one\n"
        "                    file per job, named after the job file). Default: the\n"
        "                    current folder.\n"
        "  --format FORMAT   pdf (default); png, one file OUT-<page>.png per page; json,\n"
        "                    the generated pages with every item's name, box, text, font.\n"
        "  --delimiter C     the records' field delimiter (default \",\").\n"
        "  --quote C         the records' quote character (default '\"'; \"@\" also means '\"').\n"
        "  --pictures DIR    the folder of banner and seal bitmaps (default: the \"pic\"\n"
        "                    folder of the settings folder, see --check).\n"
        "  --dpi N           resolution of PNG pages, %1 to %2 (default 150).\n"
        "  --jobs N          render on N processes (default: the number of cores).\n"
        "  --check           alone: check the settings file, the pictures and the fonts\n"
        "                    this program will use, and say what is missing.\n"
        "  -h, --help        show this help.\n"
        "  --version         show the version.\n"
        "\n"
        "Job line 2 (print or preview) is ignored. Exit status: 0 when every job was\n"
        "rendered; 1 when a job failed (its file name and message go to standard error;\n"
        "the other jobs are still rendered); 2 for a command line that cannot be run.\n")
        .arg(MinDpi)
        .arg(MaxDpi);
}

} // namespace slipforge::tools
