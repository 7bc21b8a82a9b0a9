#include "DispatchTable.h"

#include "documents/untSlipforgeGMYEZM.h"
#include "documents/untSlipforgeGRZHQRS.h"
#include "documents/untSlipforgeJGZHQRS.h"
#include "documents/untSlipforgeJJJYDZD.h"
#include "documents/untSlipforgeZHYEZM.h"

namespace slipforge::jobrun {

namespace {

template <class Document>
std::unique_ptr<documents::SlipDocument> make(documents::JobContext job) {
    return std::make_unique<Document>(std::move(job));
}

} // namespace

const std::vector<DocumentEntry>& dispatchTable() {
    using namespace documents;
    // Built on the first call and kept until the process ends, so the entry pointers that
    // findDocument hands out stay valid.
    static const std::vector<DocumentEntry> table{
        {"0", "个人基金账户信息确认书", make<TfrmSlipforgeGRZHQRS>, {"GRZHQRSPH.bmp", nullptr}},
        {"1", "交易对账单", make<TfrmSlipforgeJJJYDZD>, {"JJJYPH.bmp", "JJJYDZD.bmp"}},
        {"2", "基金账户余额证明", make<TfrmSlipforgeGMYEZM>, {"GMYEZMPH.bmp", "GMYEZM.bmp"}},
        {"3", "账户余额证明", make<TfrmSlipforgeZHYEZM>, {"ZHYEZMPH.bmp", "ZHYEZM.bmp"}},
        {"4", "机构基金账户信息确认书", make<TfrmSlipforgeJGZHQRS>, {"JGZHQRSPH.bmp", nullptr}},
    };
    return table;
}

const DocumentEntry* findDocument(std::string_view jobLine1) {
    for (const DocumentEntry& entry : dispatchTable())
        if (entry.typeCode == jobLine1) return &entry;
    return nullptr;
}

} // namespace slipforge::jobrun
