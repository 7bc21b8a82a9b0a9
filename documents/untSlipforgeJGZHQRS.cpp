#include "untSlipforgeJGZHQRS.h"

#include <array>

namespace slipforge::documents {

namespace {

using Row = AccountConfirmation::Row;

// The legal representative and the receiver, below the list.
constexpr std::array<Row, 2> ClosingRows{{
    {134.94,
     {"lblLawName", 16.93, 25.66},
     "法定代表人：",
     {"lblLawNameValue", 43.66, 32.01},
     HeaderField::LegalRepresentative},
    {144.20, {"lblReceiver", 16.93, 17.20}, "收件人：", {"lblReceiverValue", 35.45, 34.13}, HeaderField::RecipientName},
}};

const AccountConfirmation::Description InstitutionalConfirmation{
    .kind = QStringLiteral("机构基金账户信息确认书"),
    .titleBandHeight = 166.95,
    .customerRow = {51.59,
                    {"lblCustName", 16.93, 21.43},
                    "客户姓名：",
                    {"lblCustNameValue", 39.42, 34.13},
                    HeaderField::CustomerName},
    // The account-opening institution is not printed here: the fifth row
    // carries the bank account holder's name instead.
    .fifthRow = {79.38,
                 {"lblBankAccoName", 16.93, 29.90},
                 "银行账户户名：",
                 {"lblBankAccoNameValue", 47.62, 42.60},
                 HeaderField::BankAccountHolder},
    .branchRow =
        {97.90, {"lblNetNo", 16.93, 29.90}, "开户网点名称：", {"lblNetNoValue", 47.89, 27.78}, HeaderField::BranchName},
    .closingRows = ClosingRows,
    .pageFooterHeight = 35.72,
};

} // namespace

TfrmSlipforgeJGZHQRS::TfrmSlipforgeJGZHQRS(JobContext job)
    : AccountConfirmation(std::move(job), InstitutionalConfirmation) {}

} // namespace slipforge::documents
