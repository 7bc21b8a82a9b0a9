// The two account confirmations: where their values print, what the fill-in
// takes from the header record, and what it refuses.

#include "documents/untSlipforgeGRZHQRS.h"
#include "documents/untSlipforgeJGZHQRS.h"
#include "job/JobError.h"
#include "tests/support/DocumentHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace slipforge::documents {
namespace {

using testing::FieldValues;
using testing::findItem;
using testing::generateDocument;
using testing::loadedJob;
using testing::printedText;
using testing::record;

// A value label of a confirmation and the record field it prints. Where the
// labels stand is in the golden page dumps of the example jobs.
struct ValueRow {
    // Counted from 1 within the record, as in field 10 for the fund account, and compared directly
    // with a record's field count in the cut-record test.
    int field;
    const char* label;
};

// The parameter of the suite: one instance per document class. Adding a confirmation means adding
// one of these and listing it in the instantiation below.
struct Confirmation {
    const char* name;
    // Goes in as the type line, the first line of each job built here.
    const char* typeCode;
    // Returns a new document on each call, so a case can start from one that has never been
    // generated.
    std::function<std::unique_ptr<SlipDocument>(JobContext)> make;
    std::vector<ValueRow> values; // field 43 excluded: it is reformatted
};

// gtest finds this by argument lookup and uses it when it prints the parameter of a failing test.
// Without it the parameter would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Confirmation& c) { return out << c.name; }

// Field 10 is listed twice because two labels print the same account. Fields 4, 23 and 44 have no
// row here, while field 11 does.
const Confirmation Personal{"personal",
                            "0",
                            [](JobContext job) { return std::make_unique<TfrmSlipforgeGRZHQRS>(std::move(job)); },
                            {
                                {5, "lblAddressValue"},
                                {7, "lblCustNameValue"},
                                {10, "lblFundAccoValue"},
                                {10, "lblFundAccoExValue"},
                                {11, "lblAgencyNoValue"},
                                {13, "lblIDTypeValue"},
                                {14, "lblIDNoValue"},
                                {15, "lblPhoneValue"},
                                {24, "lblBankAccoValue"},
                                {29, "lblFaxNoValue"},
                                {45, "lblNetNoValue"},
                            }};

// Has rows for fields 4, 23 and 44 but none for field 11, whose absence from the page has its own
// test at the end of the file.
const Confirmation Institutional{"institutional",
                                 "4",
                                 [](JobContext job) { return std::make_unique<TfrmSlipforgeJGZHQRS>(std::move(job)); },
                                 {
                                     {4, "lblReceiverValue"},
                                     {5, "lblAddressValue"},
                                     {7, "lblCustNameValue"},
                                     {10, "lblFundAccoValue"},
                                     {10, "lblFundAccoExValue"},
                                     {13, "lblIDTypeValue"},
                                     {14, "lblIDNoValue"},
                                     {15, "lblPhoneValue"},
                                     {23, "lblBankAccoNameValue"},
                                     {24, "lblBankAccoValue"},
                                     {29, "lblFaxNoValue"},
                                     {44, "lblLawNameValue"},
                                     {45, "lblNetNoValue"},
                                 }};

// Every header field the confirmations read, with distinct values.
FieldValues headerValues(const QString& printDate = QStringLiteral("20140405")) {
    // The highest key is 45, yet most tests build records of 46 fields. The last field of a record
    // is not printed, so with only 45 fields lblNetNoValue would stay empty.
    return {
        {4, QStringLiteral("王晓红")},
        {5, QStringLiteral("上海市浦东新区世纪大道100号环球金融中心58层")},
        {7, QStringLiteral("澄川投资管理有限公司")},
        {10, QStringLiteral("218000123456")},
        {11, QStringLiteral("中国工商银行")},
        {13, QStringLiteral("营业执照")},
        {14, QStringLiteral("310115000123456")},
        {15, QStringLiteral("021-68881234")},
        {23, QStringLiteral("澄川投资管理有限公司基本户")},
        {24, QStringLiteral("6222021001098765432")},
        {29, QStringLiteral("021-68885678")},
        {43, printDate},
        {44, QStringLiteral("李建国")},
        {45, QStringLiteral("工行上海分行营业部")},
    };
}

// Builds the map afresh with the default date, so it returns the raw field. For field 43 that is
// 20140405 and not the printed 2014/4/5, which is why the tests spell the date out.
QString valueOf(int field) { return headerValues()[field]; }

QStringList confirmationJob(const Confirmation& c, const QString& header) {
    return testing::jobLines({QString::fromLatin1(c.typeCode)}, {header});
}

class ConfirmationTest : public ::testing::TestWithParam<Confirmation> {
protected:
    // Leaves the job and the document in the fixture, so a test can go on using the same document
    // after its pages are returned.
    std::vector<docframe::Page> generate(const QStringList& lines) {
        job = loadedJob(lines);
        document = GetParam().make(testing::jobContext(job));
        return generateDocument(*document);
    }
    std::vector<docframe::Page> generateWithHeader(const QString& header) {
        return generate(confirmationJob(GetParam(), header));
    }
    // A missing label is reported as a failure here. Otherwise the empty string returned for it
    // would satisfy the tests that expect an empty value.
    static QString textOf(const docframe::Page& page, const char* name) {
        const docframe::PageItem* item = findItem(page, QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item ? printedText(*item) : QString();
    }
    // Every value label of the document, the print date included.
    std::vector<const char*> valueLabels() const {
        // The date label is added by hand because the value rows leave it out.
        std::vector<const char*> names{"lblPrintDateValue"};
        for (const ValueRow& row : GetParam().values) names.push_back(row.label);
        return names;
    }

    // Declared before the document on purpose of order: members are destroyed in reverse, so the
    // document goes before the job lines it was made from.
    job::JobLines job;
    std::unique_ptr<SlipDocument> document;
};

TEST_P(ConfirmationTest, PrintsEachHeaderFieldInItsLabel) {
    const auto pages = generateWithHeader(record('1', 46, headerValues()));

    // This must be a fatal check, because the lines after it index pages[0].
    ASSERT_EQ(pages.size(), 1u);
    for (const ValueRow& row : GetParam().values)
        EXPECT_EQ(textOf(pages[0], row.label), valueOf(row.field)) << row.label;
    EXPECT_EQ(textOf(pages[0], "lblPrintDateValue"), QStringLiteral("2014/4/5"));
}

TEST_P(ConfirmationTest, FooterLinesCarryTheCompanyContactsOrTheirCaptionsAlone) {
    struct Case {
        FooterContacts contacts;
        const char* hotlineLine;
        const char* websiteLine;
    };
    // The second case has no contacts: each line must then end at its colon instead of
    // disappearing.
    const Case cases[] = {
        {{QStringLiteral("400-820-0000"), QStringLiteral("www.chengchuanfund.com")},
         "澄川基金客户服务热线：400-820-0000",
         "公司网站：www.chengchuanfund.com"},
        {{QString(), QString()}, "澄川基金客户服务热线：", "公司网站："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotlineLine);
        job = loadedJob(confirmationJob(GetParam(), record('1', 46, headerValues())));
        // Built here and not through generate(), which passes no contacts to the job context.
        document = GetParam().make(testing::jobContext(job, c.contacts));
        const auto pages = generateDocument(*document);
        ASSERT_EQ(pages.size(), 1u);
        // The expected lines are narrow literals with Chinese text, so they need fromUtf8;
        // fromLatin1 would turn each byte into a character of its own.
        EXPECT_EQ(textOf(pages[0], "QRLabel19"), QString::fromUtf8(c.hotlineLine));
        EXPECT_EQ(textOf(pages[0], "QRLabel20"), QString::fromUtf8(c.websiteLine));
    }
}

TEST_P(ConfirmationTest, PrintDateIsFieldFortyThreeInSlashStyle) {
    struct Case {
        const char* field43;
        const char* printed;
    };
    // The date is cut by position into four, two and two characters, and leading zeros are
    // dropped. "2014041" gives 2014, 04 and 1, so a one-digit day is accepted; in "2014040512" the
    // trailing 12 is ignored. An empty field prints nothing and is not an error.
    const Case cases[] = {
        {"20140405", "2014/4/5"}, {"20141231", "2014/12/31"}, {"20140105", "2014/1/5"},
        {"2014041", "2014/4/1"},  {"2014040512", "2014/4/5"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field43);
        const auto pages = generateWithHeader(record('1', 46, headerValues(QString::fromLatin1(c.field43))));
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(textOf(pages[0], "lblPrintDateValue"), QString::fromLatin1(c.printed));
        // Shows that an odd or empty date does not stop the other fields from being filled in.
        EXPECT_EQ(textOf(pages[0], "lblFundAccoValue"), valueOf(10));
    }
}

// The conversion's own message, then where the bad value stands.
constexpr const char* DateContext = " (job line 5, header record field 43: the date, which must be written YYYYMMDD)";

TEST_P(ConfirmationTest, UnreadableMonthOrDayInFieldFortyThreeFailsTheFillIn) {
    struct Case {
        const char* field43;
        const char* message;
    };
    // The message quotes the piece that failed. "2014AB0C" has a bad month and a bad day, and AB
    // is named, so the month is converted first. "201404" leaves an empty day. "2014-04-05" splits
    // into 2014, -0 and 4-: the month -0 passes as an integer and the day fails.
    const Case cases[] = {
        {"20140A05", "'0A' is not a valid integer value"},
        {"2014AB0C", "'AB' is not a valid integer value"},
        {"201404", "'' is not a valid integer value"},
        {"2014-04-05", "'4-' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field43);
        try {
            generateWithHeader(record('1', 46, headerValues(QString::fromLatin1(c.field43))));
            // Without this line a fill-in that raised no error would let the case pass.
            ADD_FAILURE() << "the fill-in accepted " << c.field43;
        } catch (const job::JobError& error) {
            EXPECT_EQ(std::string(error.what()), std::string(c.message) + DateContext);
        }
    }
}

TEST_P(ConfirmationTest, LastFieldOfTheHeaderRecordIsNeverPrinted) {
    // A record cut after field n: field n is its last field and stays
    // unprinted, the fields before it print.
    for (const ValueRow& cut : GetParam().values) {
        SCOPED_TRACE(cut.label);
        auto values = headerValues();
        // Drops the values beyond the cut, so the map holds nothing past the shortened record's
        // field count.
        std::erase_if(values, [&](const auto& value) { return value.first > cut.field; });
        const auto pages = generateWithHeader(record('1', cut.field, values));
        ASSERT_EQ(pages.size(), 1u);
        // With a cut at field 10, fields 5 and 7 print while both account labels and all later
        // ones are empty. The comparison is strict because the field at the cut is the last one.
        for (const ValueRow& row : GetParam().values)
            EXPECT_EQ(textOf(pages[0], row.label), row.field < cut.field ? valueOf(row.field) : QString()) << row.label;
        // The date follows the same rule with field 43. It prints for cuts at 44 and 45, and is
        // empty for a cut at 29, where the record ends before it.
        EXPECT_EQ(textOf(pages[0], "lblPrintDateValue"), cut.field > 43 ? QStringLiteral("2014/4/5") : QString());
    }
}

TEST_P(ConfirmationTest, WithoutHeaderRecordEveryValueIsEmptyAndCaptionsStillPrint) {
    const QString header = record('1', 46, headerValues());
    const QString type = QString::fromLatin1(GetParam().typeCode);
    // The first job has no records at all. The second has header records on its third and fourth
    // lines, which are not read as records, and on the fifth a record of kind 2, which is not a
    // header.
    const QStringList jobs[] = {
        {type, QStringLiteral("0"), QString(), QString()},
        {type, QStringLiteral("0"), header, header, record('2', 46, headerValues())},
    };
    for (const QStringList& lines : jobs) {
        SCOPED_TRACE(lines.join(QLatin1Char('|')).toStdString());
        job = loadedJob(lines);
        document = GetParam().make(testing::jobContext(job));
        const auto pages = generateDocument(*document);

        ASSERT_EQ(pages.size(), 1u);
        for (const char* name : valueLabels()) EXPECT_EQ(textOf(pages[0], name), QString()) << name;
        EXPECT_EQ(textOf(pages[0], "lblFundAcco"), QStringLiteral("基金账号："));
        EXPECT_NE(findItem(pages[0], QStringLiteral("QRLabel19")), nullptr);

        // The fill-in gives every value its caption, whatever stood there before.
        const auto valueLabel = [&](const char* name) -> const docframe::Label& {
            // The cast is unchecked, so the name must belong to a label of this document. The
            // names from valueLabels() do.
            return static_cast<const docframe::Label&>(*document->element(QString::fromLatin1(name)));
        };
        docframe::Fill fill;
        // Seeds each label with text first, so that a label the fill-in merely skipped would keep
        // it and fail the check below.
        for (const char* name : valueLabels()) fill.setCaption(valueLabel(name), QStringLiteral("设计时的文字"));
        bool printReport = true;
        document->BeforePrint(fill, printReport);
        for (const char* name : valueLabels()) EXPECT_EQ(fill.caption(valueLabel(name)), QString()) << name;
    }
}

TEST_P(ConfirmationTest, FirstHeaderRecordCountsAndDetailRecordsAreIgnored) {
    auto other = headerValues();
    // Field 43 is overwritten as well, with text that is no date, so the date check also tells
    // which record was read.
    for (auto& [number, value] : other) value = QStringLiteral("第二条记录");
    other[45] = QStringLiteral("20200101");
    // The header that counts is on the seventh line, after a line that is no record and a kind 3
    // record. A second header follows it and must change nothing.
    const auto pages = generate({QString::fromLatin1(GetParam().typeCode), QStringLiteral("0"),
                                 QStringLiteral("20140101"), QStringLiteral("20141231"), QStringLiteral("非记录行"),
                                 record('3', 46, other), record('1', 46, headerValues()), record('1', 46, other)});

    ASSERT_EQ(pages.size(), 1u);
    for (const ValueRow& row : GetParam().values) EXPECT_EQ(textOf(pages[0], row.label), valueOf(row.field));
    EXPECT_EQ(textOf(pages[0], "lblPrintDateValue"), QStringLiteral("2014/4/5"));
}

// Items are compared by position, so a changed order counts as a difference. Name, text, font and
// box are compared; other properties of an item are not.
bool samePages(const std::vector<docframe::Page>& a, const std::vector<docframe::Page>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t p = 0; p < a.size(); ++p) {
        const auto& x = a[p].items;
        const auto& y = b[p].items;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].name != y[i].name || x[i].text != y[i].text || !(x[i].font == y[i].font)) return false;
            const docframe::RectMm& r = x[i].box;
            const docframe::RectMm& s = y[i].box;
            // Exact comparison with no tolerance: a repeated run is expected to give identical
            // positions and sizes.
            if (r.left != s.left || r.top != s.top || r.width != s.width || r.height != s.height) return false;
        }
    }
    return true;
}

TEST_P(ConfirmationTest, SecondGenerationGivesTheSamePages) {
    const auto first = generateWithHeader(record('1', 46, headerValues()));
    // Runs the same document object again without rebuilding it, so anything the first run left
    // behind in it would show up here.
    const auto second = generateDocument(*document);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(samePages(first, second));
    // Two equally empty results would also compare as the same, so one real value is checked.
    EXPECT_EQ(textOf(second[0], "lblCustNameValue"), valueOf(7));
}

INSTANTIATE_TEST_SUITE_P(BothConfirmations, ConfirmationTest, ::testing::Values(Personal, Institutional),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands outside the parameterized suite because the personal confirmation does print field 11.
TEST(InstitutionalConfirmationTest, NeverPrintsTheAccountOpeningInstitution) {
    const QString institution = QStringLiteral("开户机构专用值");
    auto values = headerValues();
    // A marker found in no other field, so any hit on the page must come from field 11.
    values[11] = institution;
    const job::JobLines job = loadedJob(confirmationJob(Institutional, record('1', 46, values)));
    const TfrmSlipforgeJGZHQRS document(testing::jobContext(job));
    const auto pages = generateDocument(document);

    ASSERT_EQ(pages.size(), 1u);
    // The label must be missing from the document itself, and looking up an unknown name gives
    // null.
    EXPECT_EQ(document.element(QStringLiteral("lblAgencyNoValue")), nullptr);
    // Searches every item for the marker as a substring, so it would be found inside a longer text
    // or under another label too.
    for (const docframe::PageItem& item : pages[0].items)
        EXPECT_FALSE(item.text.contains(institution)) << qPrintable(item.name);
}

} // namespace
} // namespace slipforge::documents
