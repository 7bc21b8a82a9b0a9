// The dispatch table: which line 1 selects which document, and which picture
// files show as its banner and its seal.

#include "jobrun/DispatchTable.h"
#include "documents/untSlipforgeGMYEZM.h"
#include "documents/untSlipforgeGRZHQRS.h"
#include "documents/untSlipforgeJGZHQRS.h"
#include "documents/untSlipforgeJJJYDZD.h"
#include "documents/untSlipforgeZHYEZM.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace slipforge::jobrun {
namespace {

struct Row {
    const char* typeCode;
    // A type_index can be stored and compared by value, which a type_info cannot.
    std::type_index document;
    const char* banner;
    const char* seal; // nullptr: none
};

// Names the row in GoogleTest's output, which would otherwise show the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << "type code " << row.typeCode; }

const Row Rows[] = {
    {"0", typeid(documents::TfrmSlipforgeGRZHQRS), "GRZHQRSPH.bmp", nullptr},
    {"1", typeid(documents::TfrmSlipforgeJJJYDZD), "JJJYPH.bmp", "JJJYDZD.bmp"},
    {"2", typeid(documents::TfrmSlipforgeGMYEZM), "GMYEZMPH.bmp", "GMYEZM.bmp"},
    {"3", typeid(documents::TfrmSlipforgeZHYEZM), "ZHYEZMPH.bmp", "ZHYEZM.bmp"},
    {"4", typeid(documents::TfrmSlipforgeJGZHQRS), "JGZHQRSPH.bmp", nullptr},
};

class DispatchRow : public ::testing::TestWithParam<Row> {};

TEST_P(DispatchRow, CreatesItsDocumentAndNamesItsPictures) {
    const Row& row = GetParam();
    const DocumentEntry* entry = findDocument(row.typeCode);
    ASSERT_NE(entry, nullptr);
    const job::JobLines noLines;
    const auto document = entry->create({&noLines, ',', '"', {}, {}});
    // Applied to a reference to a polymorphic base, typeid gives the type of the object that
    // create() made, not Report.
    const docframe::Report& made = *document;
    EXPECT_EQ(std::type_index(typeid(made)), row.document);
    EXPECT_STREQ(entry->pictures.banner, row.banner);
    // EXPECT_STREQ takes two null pointers as equal and a null pointer as different from any
    // string, so rows without a seal need no branch of their own.
    EXPECT_STREQ(entry->pictures.seal, row.seal);
}

INSTANTIATE_TEST_SUITE_P(DispatchTable, DispatchRow, ::testing::ValuesIn(Rows));

// The rows above prove that their five entries exist; the size proves that there is no further
// entry which they leave untested.
TEST(DispatchTable, HoldsExactlyTheFiveDocuments) { EXPECT_EQ(dispatchTable().size(), 5u); }

TEST(DispatchTable, ComparesLineOneExactly) {
    // A byte-order mark before "0", split so that the escape ends before the digit.
    const char* const markedZero = "\xEF\xBB\xBF"
                                   "0";
    for (const char* line : {"", "0 ", " 0", "00", "0\t", "5", "a", markedZero, "1.0"})
        EXPECT_EQ(findDocument(line), nullptr) << '"' << line << '"';
}

} // namespace
} // namespace slipforge::jobrun
