// The dispatch table: which line 1 selects which document, and that every
// picture element it names exists in that document.

#include "docframe/Elements.h"
#include "documents/untSlipforgeGMYEZM.h"
#include "documents/untSlipforgeGRZHQRS.h"
#include "documents/untSlipforgeJGZHQRS.h"
#include "documents/untSlipforgeJJJYDZD.h"
#include "documents/untSlipforgeZHYEZM.h"
#include "jobrun/DispatchTable.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace slipforge::app {
namespace {

struct Row {
    const char* typeCode;
    std::type_index document;
    const char* banner;
    const char* seal;                 // nullptr: none
    std::vector<const char*> sealElements;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row;
// without it a failing row would be printed as raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << "type code " << row.typeCode; }

const Row Rows[] = {
    {"0", typeid(documents::TfrmSlipforgeGRZHQRS), "GRZHQRSPH.bmp", nullptr, {}},
    {"1", typeid(documents::TfrmSlipforgeJJJYDZD), "JJJYPH.bmp", "JJJYDZD.bmp", {"QRImage1"}},
    {"2", typeid(documents::TfrmSlipforgeGMYEZM), "GMYEZMPH.bmp", "GMYEZM.bmp", {"QRImage1", "QRImage2"}},
    {"3", typeid(documents::TfrmSlipforgeZHYEZM), "ZHYEZMPH.bmp", "ZHYEZM.bmp", {"QRImage1", "QRImage2"}},
    {"4", typeid(documents::TfrmSlipforgeJGZHQRS), "JGZHQRSPH.bmp", nullptr, {}},
};

class DispatchRow : public ::testing::TestWithParam<Row> {};

TEST_P(DispatchRow, CreatesItsDocumentWithThePicturesItNames) {
    const Row& row = GetParam();
    const DocumentEntry* entry = findDocument(row.typeCode);
    ASSERT_NE(entry, nullptr);
    const auto document = entry->create();
    // typeid on the dereferenced pointer yields the class of the created object, not the declared
    // type of the pointer.
    EXPECT_EQ(std::type_index(typeid(*document)), row.document);

    EXPECT_STREQ(entry->banner.file, row.banner);
    ASSERT_EQ(entry->banner.elements.size(), 1u);
    EXPECT_STREQ(entry->banner.elements.front(), "QRImage3");
    if (!row.seal) {
        EXPECT_FALSE(entry->seal.has_value());
    } else {
        ASSERT_TRUE(entry->seal.has_value());
        EXPECT_STREQ(entry->seal->file, row.seal);
        // Must stop the test on a mismatch, because the loop below indexes the entry's list by the
        // row's length.
        ASSERT_EQ(entry->seal->elements.size(), row.sealElements.size());
        for (std::size_t i = 0; i < row.sealElements.size(); ++i)
            EXPECT_STREQ(entry->seal->elements[i], row.sealElements[i]);
    }

    // A copy, so adding the seal's names leaves the table itself unchanged; type code 1 gives
    // QRImage3, QRImage1.
    std::vector<const char*> pictures = entry->banner.elements;
    if (entry->seal) pictures.insert(pictures.end(), entry->seal->elements.begin(), entry->seal->elements.end());
    // The cast gives null for a missing name and also for an element that is not a picture.
    for (const char* name : pictures)
        EXPECT_NE(dynamic_cast<docframe::Picture*>(document->element(QLatin1String(name))), nullptr) << name;
}

INSTANTIATE_TEST_SUITE_P(DispatchTable, DispatchRow, ::testing::ValuesIn(Rows));

TEST(DispatchTable, HoldsExactlyTheFiveDocuments) { EXPECT_EQ(dispatchTable().size(), 5u); }

TEST(DispatchTable, ComparesLineOneExactly) {
    // The byte order mark is a separate literal because a hex escape would otherwise take the
    // following 0 as another digit.
    for (const char* line : {"", "0 ", " 0", "00", "0\t", "5", "a", "\xEF\xBB\xBF" "0", "1.0"})
        EXPECT_EQ(findDocument(line), nullptr) << '"' << line << '"';
}

} // namespace
} // namespace slipforge::app
