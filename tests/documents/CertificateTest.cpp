// The two bilingual balance certificates: the certifying sentences and where
// their lines stand, the holdings table in both sections and across pages, the
// header fields the fill-in takes, and the release of the holdings table.

#include "docframe/PageJson.h"
#include "documents/untSlipforgeGMYEZM.h"
#include "documents/untSlipforgeZHYEZM.h"
#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/WrappingBox.h"
#include "tests/support/DocumentHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// Readable failure messages for texts.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace slipforge::documents {
namespace {

using testing::findAll;
using testing::findItem;
using testing::generateDocument;
using testing::loadedJob;
using testing::record;

// In millimetres. Tops are kept to 0.01 mm, so half of that lets rounding noise through but
// catches a shift of one step.
constexpr double Tolerance = 0.005;

// The values one certifying sentence is made of.
struct SentenceValues {
    // Written out as the sentence prints it, such as "April 14, 2014", not in the record's
    // YYYYMMDD form.
    QString date;
    QString name;
    QString id;
};

// What differs between the two certificates, so that one set of tests can run on both. The
// sentence functions build the expected text here, independently of the document that `make`
// creates.
struct Certificate {
    const char* name;
    // Goes into the job lines of the fixture, so it has to match the document that `make` creates.
    const char* typeCode;
    std::function<std::unique_ptr<BalanceCertificate>(JobContext)> make;
    std::function<QString(const SentenceValues&)> chineseSentence;
    std::function<QString(const SentenceValues&)> englishSentence;
};

// GoogleTest prints a failing parameter with this operator; without it the struct would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Certificate& c) { return out << c.name; }

const Certificate Fund{
    "fund",
    "2",
    [](JobContext job) { return std::make_unique<TfrmSlipforgeGMYEZM>(std::move(job)); },
    [](const SentenceValues& v) {
        // The text is compared character by character, so the two leading ideographic blanks and
        // the form of each bracket count, and they also affect where the lines break.
        return QStringLiteral(
                   "　　兹证明截止%1，投资者%2，（身份证号：%3)，持有的澄川基金管理有限公司的基金份额及该等份额的"
                   "资产总值如下：")
            .arg(v.date, v.name, v.id);
    },
    [](const SentenceValues& v) {
        // Passing the three values in one arg() call replaces the markers in a single pass, so a
        // value that itself holds "%1" stays as it is.
        return QStringLiteral("This is to certify that, effective as of %1, the account balance and value of fund "
                              "units held by %2(ID:%3),in funds managed by ZQV Fund Management Co, Ltd are as follows:")
            .arg(v.date, v.name, v.id);
    },
};

const Certificate Plan{
    "plan",
    "3",
    [](JobContext job) { return std::make_unique<TfrmSlipforgeZHYEZM>(std::move(job)); },
    [](const SentenceValues& v) {
        return QStringLiteral(
                   "　　兹证明截止%1，投资者%2女士/先生，（身份证号：%3），持有的澄川财富资产管理有限公司的资产"
                   "管理计划份额及该等份额的资产总值如下：")
            .arg(v.date, v.name, v.id);
    },
    [](const SentenceValues& v) {
        // This sentence names the holder first and the date last, hence an argument order unlike
        // that of the other three.
        return QStringLiteral("This is to certify the account balance and value of asset management programmes held "
                              "by Ms. /Mr. %1(ID:%2) effective as of %3. The account managed by ZQV Asset Management "
                              "Co, Ltd is as follows:")
            .arg(v.name, v.id, v.date);
    },
};

// One day in three forms: as the header record holds it and as each language prints it. The
// Chinese form drops the month's leading zero, 04 becoming 4.
const QString Date = QStringLiteral("20140414");
const QString ChineseDate = QStringLiteral("2014年4月14日");
const QString EnglishDate = QStringLiteral("April 14, 2014");
// The length matters as well as the value, since these 18 digits help decide how many lines a
// sentence needs.
const QString IdNumber = QStringLiteral("310101198001011234");

// A header record of `count` fields with those of the values the certificates
// read that it reaches.
QString header(int count, const QString& name, const QString& englishName, const QString& date = Date,
               const QString& id = IdNumber) {
    // With a count of 46 the English name is the record's last field; with 47 another field
    // follows it. Values at positions beyond the count are left out.
    return record('1', count, {{7, name}, {14, id}, {43, date}, {46, englishName}});
}

// A holdings record: fund name, units, net asset value, total value.
QString holding(const QString& fund, const QString& units, const QString& nav, const QString& total) {
    // Fields 3, 6, 10 and 12 feed the table's four columns. The code in field 2 is the same for
    // each holding, so rows are told apart by their fund name.
    return record('2', 27, {{2, QStringLiteral("000001")}, {3, fund}, {6, units}, {10, nav}, {12, total}});
}

// Row 7, for example, has 7000.00 units at 1.0007 with a total of 7500.00. The figures only need
// to differ from row to row; they are not a product.
QString holdingNumber(int n) {
    return holding(QStringLiteral("澄川成长基金%1").arg(n), QStringLiteral("%1000.00").arg(n),
                   QStringLiteral("1.%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("%1500.00").arg(n));
}

// The visual lines of a sentence as the certificates' wrapping box breaks it.
QStringList visualLines(const QString& sentence) {
    job::WrappingBox box;
    box.setWidth(550);
    box.clear();
    // The box works on GBK text, so the sentence is converted on the way in and each line on the
    // way out.
    box.setText(job::toGbk(sentence));
    QStringList lines;
    // The box numbers its lines from 1 to count(), both included.
    for (int n = 1; n <= box.count(); ++n) lines << job::fromGbk(box.line(n));
    return lines;
}

// The shortest name of `word`s joined by blanks (none at its ends: record
// fields lose them) that breaks the sentence into exactly `lineCount` lines.
std::optional<QString> nameForLineCount(const std::function<QString(const QString&)>& sentence, const QString& word,
                                        const QString& separator, int lineCount) {
    QStringList words;
    // The empty name is tried first, then one word more each round: "", "Ouyang", "Ouyang Ouyang".
    // The bound ends the search when the sentence is too long for the wanted count even without a
    // name.
    for (int count = 0; count < 400; ++count, words << word)
        if (visualLines(sentence(words.join(separator))).size() == lineCount) return words.join(separator);
    return std::nullopt;
}

// The top of an item within the band it prints in, in millimetres.
double topInBand(const docframe::Page& page, const QString& item, const QString& band) {
    const docframe::PageItem* element = findItem(page, item);
    const docframe::PageItem* strip = findItem(page, band);
    // Records the failure and returns -1 instead of reading a null pointer, so the calling test
    // can go on to its other checks.
    if (!element || !strip) {
        ADD_FAILURE() << "page " << page.number << " lacks " << item.toStdString() << " or " << band.toStdString();
        return -1;
    }
    // Measuring from the band's own top makes placements comparable even when the band stands at
    // different heights on its pages.
    return element->box.top - strip->box.top;
}

// The page that prints the band (or element) of that name, counted from 0.
int pageOf(const std::vector<docframe::Page>& pages, const QString& name) {
    // The first page wins when a band prints on several.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (findItem(pages[i], name)) return static_cast<int>(i);
    // No page has the index -1, so comparing it with a real page fails.
    return -1;
}

// Where the page's banner ends: a fresh page's first band starts there.
double bannerBottom(const docframe::Page& page) {
    const docframe::PageItem* banner = findItem(page, QStringLiteral("QRBand1"));
    if (!banner) ADD_FAILURE() << "page " << page.number << " has no banner";
    return banner ? banner->box.bottom() : -1;
}

QString itemText(const docframe::Page& page, const char* name) {
    const docframe::PageItem* item = findItem(page, QString::fromLatin1(name));
    // A missing item is a failure of its own. A test that expects an empty text therefore also
    // proves that the item was printed.
    if (!item) ADD_FAILURE() << "page " << page.number << " lacks " << name;
    return item ? item->text : QString();
}

// The printed sentence lines of one language, joined: the whole sentence when
// it has at most three visual lines.
QString chineseSentence(const docframe::Page& page) {
    // The order of the labels is the order of the lines, and nothing is put between them, so
    // blanks at a line break must already be in the labels' texts for the sentence to match.
    return itemText(page, "lbl6") + itemText(page, "lbl7") + itemText(page, "QRLabel18");
}
QString englishSentence(const docframe::Page& page) {
    return itemText(page, "QRLabel2") + itemText(page, "QRLabel3") + itemText(page, "QRLabel9");
}

// Runs each test once per certificate. A test passes its records to generate() and looks at the
// pages; the job and the document stay behind as members so that a test can use the document
// again.
class CertificateTest : public ::testing::TestWithParam<Certificate> {
protected:
    // The type code comes from the certificate under test, so the records alone decide what a case
    // is about. A further call replaces both the job and the document.
    std::vector<docframe::Page> generate(const QStringList& records) {
        job = loadedJob(testing::jobLines({QString::fromLatin1(GetParam().typeCode)}, records));
        document = GetParam().make(testing::jobContext(job));
        return generateDocument(*document);
    }

    // Declared before the document, so it is destroyed after it.
    job::JobLines job;
    std::unique_ptr<BalanceCertificate> document;
};

INSTANTIATE_TEST_SUITE_P(Certificates, CertificateTest, ::testing::Values(Fund, Plan),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Sentence lines and their placement

struct LineCounts {
    // The number of visual lines wanted for each language's sentence. The two vary separately,
    // which shows that neither language's placement depends on the other's count.
    int chinese;
    int english;
};

// The patterns alone already fill more than one visual line at 550 px, so two
// lines is the fewest a certifying sentence can have.
const LineCounts PlacementCases[] = {{2, 2}, {3, 2}, {4, 2}, {6, 3}, {2, 3}, {2, 4}, {3, 6}};

// Where one language's salutation and three sentence labels stand in their
// band, and how many visual lines its sentence has.
struct SentencePlacement {
    // Millimetres below the top of the band, from topInBand().
    std::array<double, 4> tops; // salutation, lines 1-3
    bool threeOrMore;
};

// The salutation and the lines have one place each for sentences of three or
// more visual lines, whatever their number, and another for fewer: then the
// salutation and the two lines stand lower while the empty third label keeps
// its place. The goldens show one line count per language and certificate;
// the others are compared with a reference case of the same kind here.
TEST_P(CertificateTest, SentenceLinesAndSalutationStandByEachLanguagesOwnLineCount) {
    const Certificate& c = GetParam();
    // The names of the items that make up one language's sentence block.
    struct Block {
        const char* band;
        const char* salutation;
        std::array<const char*, 3> labels;
    };
    // Index 0 is Chinese and 1 is English. The same index picks the page below, since with one
    // holding each language fills one page.
    const Block blocks[] = {{"QRBand2", "lbl5", {"lbl6", "lbl7", "QRLabel18"}},
                            {"QRBand4", "QRLabel1", {"QRLabel2", "QRLabel3", "QRLabel9"}}};
    // Per language, the placement of the first case of each kind.
    std::array<std::optional<SentencePlacement>, 2> threeOrMore;
    // The first case of a kind sets the reference and later ones must match it. {2, 2} sets both
    // references for fewer lines, {3, 2} the Chinese one for three or more, and {6, 3} the English
    // one.
    std::array<std::optional<SentencePlacement>, 2> fewer;

    for (const LineCounts& counts : PlacementCases) {
        SCOPED_TRACE(::testing::Message() << "Chinese " << counts.chinese << ", English " << counts.english);
        // An 18-digit ID number already gives the plan's English sentence three
        // lines, so fewer lines need an empty one.
        QString id;
        // These live outside the loop because the values found last go into the header record.
        std::optional<QString> name;
        std::optional<QString> englishName;
        // The real ID number is tried first and an empty one only if no names fit. Both names must
        // be found with the same ID, since one header record serves both sentences.
        for (const QString& candidate : {IdNumber, QString()}) {
            id = candidate;
            name = nameForLineCount(
                [&](const QString& n) {
                    return c.chineseSentence({ChineseDate, n, id});
                },
                QStringLiteral("欧阳"), QString(), counts.chinese);
            // English words are joined by blanks, which give the sentence places to break; the
            // Chinese name above is simply repeated without any.
            englishName = nameForLineCount(
                [&](const QString& n) {
                    return c.englishSentence({EnglishDate, n, id});
                },
                QStringLiteral("Ouyang"), QStringLiteral(" "), counts.english);
            if (name && englishName) break;
        }
        // The assertion also guards the dereferences of both names below.
        ASSERT_TRUE(name && englishName) << "no names give these line counts";

        // One holding keeps each section to a page, so the two pages are the two languages.
        const auto pages = generate({header(46, *name, *englishName, Date, id), holdingNumber(1)});
        ASSERT_EQ(pages.size(), 2u);
        // The same wrapping as in the name search gives the text expected in each label.
        const QStringList sentenceLines[] = {visualLines(c.chineseSentence({ChineseDate, *name, id})),
                                             visualLines(c.englishSentence({EnglishDate, *englishName, id}))};

        for (std::size_t language = 0; language < 2; ++language) {
            const Block& block = blocks[language];
            const docframe::Page& page = pages[language];
            const QStringList& lines = sentenceLines[language];
            SCOPED_TRACE(block.band);
            // The kind depends on the real number of lines, so sentences of three and of six share
            // one reference.
            SentencePlacement placement{{}, lines.size() >= 3};
            const QString band = QString::fromLatin1(block.band);
            placement.tops[0] = topInBand(page, QString::fromLatin1(block.salutation), band);
            for (std::size_t i = 0; i < 3; ++i) {
                // A label past the sentence's end must be empty. With six lines only the first
                // three are looked for, because there are three labels.
                const QString line = i < std::size_t(lines.size()) ? lines[qsizetype(i)] : QString();
                EXPECT_EQ(itemText(page, block.labels[i]), line) << block.labels[i];
                placement.tops[i + 1] = topInBand(page, QString::fromLatin1(block.labels[i]), band);
            }
            // A reference to the stored optional, so that the assignment below reaches the array
            // outside the loop. The case that sets it is then compared with itself.
            auto& reference = placement.threeOrMore ? threeOrMore[language] : fewer[language];
            if (!reference) reference = placement;
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(placement.tops[i], reference->tops[i], Tolerance) << "label " << i << " moved";
        }
    }

    for (std::size_t language = 0; language < 2; ++language) {
        SCOPED_TRACE(blocks[language].band);
        // Both kinds must have occurred for this language before their values can be read.
        ASSERT_TRUE(threeOrMore[language] && fewer[language]) << "the cases miss a kind of sentence";
        const auto& many = threeOrMore[language]->tops;
        const auto& few = fewer[language]->tops;
        // The third label, index 3, is left out of the second comparison because it is the one
        // that does not move.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_LT(many[i], many[i + 1]) << "labels out of order";
            EXPECT_GT(few[i], many[i]) << "label " << i << " should stand lower with fewer lines";
        }
        EXPECT_NEAR(few[3], many[3], Tolerance) << "the third label keeps its place";
        // Equality is allowed: in English the second line moves down to the very place of the
        // empty third label.
        EXPECT_LE(few[2], few[3] + Tolerance) << "the second line stands above the third label";
        // The lines stand evenly spaced in both placements; tops are kept to
        // 0.01 mm, so two steps may differ by that.
        constexpr double StepTolerance = 0.015;
        EXPECT_NEAR(many[2] - many[1], many[3] - many[2], StepTolerance);
        // With two lines the step from the salutation to the first line equals the step between
        // the lines.
        EXPECT_NEAR(few[2] - few[1], few[1] - few[0], StepTolerance);
    }
    // The English salutation and lines move down one line each.
    const auto& many = threeOrMore[1]->tops;
    // Index 1 is English. The Chinese block also moves down, but nothing here ties it to one whole
    // line.
    const auto& few = fewer[1]->tops;
    // The salutation takes the first line's place, the first line the second's, and the second
    // line the third's.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(few[i], many[i + 1], Tolerance) << "English label " << i;
}

TEST_P(CertificateTest, DatesAndSentencesCarryTheHeaderValues) {
    const Certificate& c = GetParam();
    // A count of 47 puts a field after the English name, the plain case; the name as last field
    // has a test of its own.
    const auto pages = generate({header(47, QStringLiteral("张三"), QStringLiteral("Zhang San")), holdingNumber(1)});
    ASSERT_EQ(pages.size(), 2u);
    // The date is printed twice in each section, in a label of its own and inside the sentence, so
    // both are checked.
    EXPECT_EQ(itemText(pages[0], "lbl8"), ChineseDate);
    EXPECT_EQ(itemText(pages[1], "lbl10"), EnglishDate);
    EXPECT_EQ(chineseSentence(pages[0]), c.chineseSentence({ChineseDate, QStringLiteral("张三"), IdNumber}));
    EXPECT_EQ(englishSentence(pages[1]), c.englishSentence({EnglishDate, QStringLiteral("Zhang San"), IdNumber}));
    EXPECT_EQ(itemText(pages[0], "lbl5"), QStringLiteral("敬启者："));
    EXPECT_EQ(itemText(pages[1], "QRLabel1"), QStringLiteral("To Whom It May Concern,"));
}

// ---------------------------------------------------------------------------
// Holdings

TEST_P(CertificateTest, EnglishSectionStartsAFreshPageEvenWithRoomLeft) {
    // A single holding leaves most of the first page empty, so a full page cannot be the reason
    // for the break.
    const auto pages = generate({header(46, QStringLiteral("张三"), QStringLiteral("Zhang San")), holdingNumber(1)});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pageOf(pages, "QRBand3"), 0);
    EXPECT_EQ(pageOf(pages, "QRBand4"), 1);
    // The band stands right below the banner, so nothing of the Chinese section has come before it
    // on this page.
    EXPECT_NEAR(findItem(pages[1], "QRBand4")->box.top, bannerBottom(pages[1]), Tolerance);
    for (const auto& page : pages) {
        EXPECT_NE(findItem(page, "QRBand1"), nullptr) << "banner on page " << page.number;
        EXPECT_NE(findItem(page, "QRBand6"), nullptr) << "footer on page " << page.number;
    }
}

TEST_P(CertificateTest, EachSectionShowsTheHoldingsColumnsRowByRow) {
    // The record of type 3 stands between two holdings on purpose: it must neither add a row nor
    // end the table.
    const auto pages = generate({header(46, QStringLiteral("张三"), QStringLiteral("Zhang San")),
                                 holding(QStringLiteral("澄川价值精选混合"), QStringLiteral("12000.00"),
                                         QStringLiteral("1.2345"), QStringLiteral("14814.00")),
                                 record('3', 20, {{3, QStringLiteral("交易记录")}}),
                                 holding(QStringLiteral("澄川货币A"), QStringLiteral("500.00"),
                                         QStringLiteral("1.0000"), QStringLiteral("500.00"))});
    ASSERT_EQ(pages.size(), 2u);
    // The page index and the four column items of each section, Chinese first.
    const std::pair<int, std::array<const char*, 4>> sections[] = {
        {0, {"QRDBText1", "QRDBText2", "QRDBText3", "QRDBText4"}},
        {1, {"QRDBText5", "QRDBText6", "QRDBText7", "QRDBText8"}},
    };
    // Indexed by column first and row second, the other way round from the records above.
    const std::array<QStringList, 4> expected{
        QStringList{QStringLiteral("澄川价值精选混合"), QStringLiteral("澄川货币A")},
        QStringList{QStringLiteral("12000.00"), QStringLiteral("500.00")},
        QStringList{QStringLiteral("1.2345"), QStringLiteral("1.0000")},
        QStringList{QStringLiteral("14814.00"), QStringLiteral("500.00")},
    };
    for (const auto& [page, names] : sections) {
        for (std::size_t column = 0; column < 4; ++column) {
            // Gathers a column's cells in the order the page holds them, so one comparison covers
            // their number, order and text.
            QStringList shown;
            for (const auto* item : findAll(pages[page], QString::fromLatin1(names[column]))) shown << item->text;
            EXPECT_EQ(shown, expected[column]) << names[column];
        }
    }
}

TEST_P(CertificateTest, EmptyHoldingsPrintOneEmptyRowWithItsCellsInEachSection) {
    // The job does have a record after the header, but not of the holdings type, so the table is
    // empty.
    const auto pages = generate({header(46, QStringLiteral("张三"), QStringLiteral("Zhang San")),
                                 record('3', 20, {{3, QStringLiteral("交易记录")}})});
    ASSERT_EQ(pages.size(), 2u);
    const std::pair<int, const char*> sections[] = {{0, "QRSubDetail1"}, {1, "QRSubDetail2"}};
    // Without holdings a section still prints one row, not none.
    for (const auto& [page, rows] : sections) {
        EXPECT_EQ(findAll(pages[page], QString::fromLatin1(rows)).size(), 1u) << rows;
    }
    // The four cell shapes belong to the row and must be drawn even when it holds no values.
    for (const char* cell : {"QRShape5", "QRShape6", "QRShape7", "QRShape8"})
        EXPECT_EQ(findAll(pages[0], QString::fromLatin1(cell)).size(), 1u) << cell;
    for (const char* cell : {"QRShape13", "QRShape14", "QRShape15", "QRShape16"})
        EXPECT_EQ(findAll(pages[1], QString::fromLatin1(cell)).size(), 1u) << cell;
    // itemText() fails on a missing item, so this asks for a printed field with nothing in it.
    for (const char* value : {"QRDBText1", "QRDBText2", "QRDBText3", "QRDBText4"})
        EXPECT_EQ(itemText(pages[0], value), "");
    for (const char* value : {"QRDBText5", "QRDBText6", "QRDBText7", "QRDBText8"})
        EXPECT_EQ(itemText(pages[1], value), "");
    // The English section needs its fresh page here too, although there are no holdings to fill
    // the first.
    EXPECT_NEAR(findItem(pages[1], "QRBand4")->box.top, bannerBottom(pages[1]), Tolerance);
}

TEST_P(CertificateTest, HoldingsRunOverPagesWithoutRepeatingTheirHeader) {
    // Enough rows to run past one page in each section, which is checked below, so that a taller
    // page cannot make the test pass without a page break.
    constexpr int Rows = 40;
    QStringList records{header(46, QStringLiteral("张三"), QStringLiteral("Zhang San"))};
    for (int n = 1; n <= Rows; ++n) records << holdingNumber(n);
    const auto pages = generate(records);

    // The row, header and footer bands of each section, then the item that shows the fund name.
    // Both sections go through the same checks.
    for (const auto& [rows, headerBand, footerBand, fundColumn] :
         {std::tuple{"QRSubDetail1", "QRBand2", "QRBand3", "QRDBText1"},
          std::tuple{"QRSubDetail2", "QRBand4", "QRBand5", "QRDBText5"}}) {
        SCOPED_TRACE(rows);
        QStringList funds;
        int headers = 0;
        int firstRowPage = -1;
        int lastRowPage = -1;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Headers are counted over all pages, so one repeated on a continued page would make
            // the sum 2.
            headers += int(findAll(pages[i], QString::fromLatin1(headerBand)).size());
            for (const auto* item : findAll(pages[i], QString::fromLatin1(fundColumn))) {
                funds << item->text;
                // The first page is noted once, the last page again with each row, so the two end
                // up as the range of pages the rows cover.
                if (firstRowPage < 0) firstRowPage = int(i);
                lastRowPage = int(i);
            }
        }
        EXPECT_EQ(headers, 1);
        // Asserted rather than expected, since the loop below indexes the list up to its fortieth
        // entry.
        ASSERT_EQ(funds.size(), Rows);
        for (int n = 1; n <= Rows; ++n) EXPECT_EQ(funds[n - 1], QStringLiteral("澄川成长基金%1").arg(n));
        EXPECT_GT(lastRowPage, firstRowPage) << "the rows should need more than one page";
        // The header stands with the first row and the footer with the last, so neither is left on
        // a page without rows.
        EXPECT_EQ(pageOf(pages, headerBand), firstRowPage);
        EXPECT_EQ(pageOf(pages, footerBand), lastRowPage);
        // A continued page starts with rows right below the banner.
        const auto* continued = findItem(pages[firstRowPage + 1], QString::fromLatin1(rows));
        ASSERT_NE(continued, nullptr);
        EXPECT_NEAR(continued->box.top, bannerBottom(pages[firstRowPage + 1]), Tolerance);
    }
    const int english = pageOf(pages, "QRBand4");
    // The Chinese section must have ended, footer included, before the English one starts on a
    // later page.
    EXPECT_GT(english, pageOf(pages, "QRBand3"));
    EXPECT_NEAR(findItem(pages[english], "QRBand4")->box.top, bannerBottom(pages[english]), Tolerance);
    // No Chinese row may share the page on which the English section opens.
    EXPECT_EQ(findItem(pages[english], "QRSubDetail1"), nullptr);
    for (const auto& page : pages) EXPECT_NE(findItem(page, "QRBand6"), nullptr) << "page " << page.number;
}

// ---------------------------------------------------------------------------
// Header record fields

// Quote characters are removed from every field but the last.
TEST_P(CertificateTest, EnglishNameIsTakenAlsoAsTheRecordsLastField) {
    const Certificate& c = GetParam();
    struct Case {
        int fieldCount;
        QString field46;
        QString englishName;
    };
    // The second and third cases hold the same name and differ only in the count: as last field it
    // keeps its quote, and with a field after it O"Neil becomes ONeil.
    const Case cases[] = {
        {46, QStringLiteral("Zhang San"), QStringLiteral("Zhang San")},
        {46, QStringLiteral("O\"Neil"), QStringLiteral("O\"Neil")},
        {47, QStringLiteral("O\"Neil"), QStringLiteral("ONeil")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fieldCount);
        const auto pages = generate({header(k.fieldCount, QStringLiteral("张三"), k.field46), holdingNumber(1)});
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(englishSentence(pages[1]), c.englishSentence({EnglishDate, k.englishName, IdNumber}));
    }
}

// Fields 7, 14 and 43 count only when a delimiter follows them.
TEST_P(CertificateTest, ShortHeaderRecordsLeaveTheMissingValuesEmpty) {
    const Certificate& c = GetParam();
    // The values the certificates should find in a record of this length. `dated` covers both
    // languages' dates, which come from one field.
    struct Case {
        int fieldCount;
        QString name;
        QString id;
        bool dated;
    };
    // The counts straddle the fields: 44 still has a delimiter after the date, while 43 makes the
    // date the last field and so loses it. In the same way 14 loses the ID and 7 the name.
    const Case cases[] = {
        {44, QStringLiteral("张三"), IdNumber, true},
        {43, QStringLiteral("张三"), IdNumber, false},
        {20, QStringLiteral("张三"), IdNumber, false},
        {14, QStringLiteral("张三"), QString(), false},
        {7, QString(), QString(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fieldCount);
        // None of these records reaches field 46, so the English name is empty in each case.
        const auto pages = generate({header(k.fieldCount, QStringLiteral("张三"), QString()), holdingNumber(1)});
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(itemText(pages[0], "lbl8"), k.dated ? ChineseDate : QString());
        EXPECT_EQ(itemText(pages[1], "lbl10"), k.dated ? EnglishDate : QString());
        // A missing value leaves its slot empty while the wording around it stays, rather than
        // failing the job or dropping the sentence.
        EXPECT_EQ(chineseSentence(pages[0]), c.chineseSentence({k.dated ? ChineseDate : QString(), k.name, k.id}));
        EXPECT_EQ(englishSentence(pages[1]), c.englishSentence({k.dated ? EnglishDate : QString(), QString(), k.id}));
    }
}

TEST_P(CertificateTest, WithoutAHeaderRecordEverySlotStaysEmpty) {
    const Certificate& c = GetParam();
    const auto pages = generate({holdingNumber(1)});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(itemText(pages[0], "lbl8"), "");
    EXPECT_EQ(itemText(pages[1], "lbl10"), "");
    // Empty braces give three empty strings, so the expected text is the bare wording.
    EXPECT_EQ(chineseSentence(pages[0]), c.chineseSentence({}));
    EXPECT_EQ(englishSentence(pages[1]), c.englishSentence({}));
    // The holdings do not depend on the header record and are still printed.
    EXPECT_EQ(itemText(pages[0], "QRDBText1"), QStringLiteral("澄川成长基金1"));
}

// The conversion's own message, then where the bad value stands.
constexpr const char* DateContext = " (job line 5, header record field 43: the date, which must be written YYYYMMDD)";

TEST_P(CertificateTest, UnreadableDateFailsTheJobWithTheConversionMessage) {
    // The two dates fail in different parts: "2014AB14" has letters where the month stands, while
    // "201404" is used up after the month and leaves an empty text for the day.
    for (const auto& [date, message] : {std::pair{"2014AB14", "'AB' is not a valid integer value"},
                                        std::pair{"201404", "'' is not a valid integer value"}}) {
        try {
            // The error may come from building the document or from generating it, as both happen
            // inside this call.
            generate({header(46, QStringLiteral("张三"), QStringLiteral("Zhang San"), QString::fromLatin1(date))});
            ADD_FAILURE() << date << " was accepted";
        } catch (const job::JobError& error) {
            // The whole message is compared, position included. The job line it names shifts if
            // the harness writes a different number of lines before the header record.
            EXPECT_EQ(std::string(error.what()), std::string(message) + DateContext);
        }
    }
}

// Only the plan certificate puts a form of address next to the name, so closing up around an empty
// name is checked for it alone.
TEST(PlanCertificateTest, EmptyNamesCloseUpInBothSentences) {
    const auto job = loadedJob(testing::jobLines({"3"}, {header(46, QString(), QString()), holdingNumber(1)}));
    const TfrmSlipforgeZHYEZM document(testing::jobContext(job));
    const auto pages = generateDocument(document);
    ASSERT_EQ(pages.size(), 2u);
    const QString chinese = chineseSentence(pages[0]);
    const QString english = englishSentence(pages[1]);
    // The form of address follows the word before it directly, with no blank or placeholder where
    // the name would be.
    EXPECT_TRUE(chinese.contains(QStringLiteral("投资者女士/先生，"))) << chinese.toStdString();
    // Here the one blank that belongs to the wording remains between "/Mr." and the bracket.
    EXPECT_TRUE(english.contains(QStringLiteral("Ms. /Mr. (ID:") + IdNumber + ")")) << english.toStdString();
}

// ---------------------------------------------------------------------------
// The holdings table's life

TEST_P(CertificateTest, EveryGenerationBuildsTheTableAgainAndGivesTheSamePages) {
    // Two holdings, so that a table left over from the first run, or one already used up, would
    // change the rows of the second.
    const auto first =
        generate({header(46, QStringLiteral("张三"), QStringLiteral("Zhang San")), holdingNumber(1), holdingNumber(2)});
    docframe::PageCollector again;
    // Runs the document the fixture kept, without building it anew, so anything the first
    // generation left in it would show.
    docframe::generate(*document, again);
    // Comparing the JSON dumps covers the pages as a whole instead of a few chosen items.
    EXPECT_EQ(docframe::pagesToJson(again.pages), docframe::pagesToJson(first));
}

} // namespace
} // namespace slipforge::documents
