/*
 * Describes the personal confirmation's rows and band heights and passes them to the shared
 * confirmation class, which receives everything specific to this document through that one
 * constant.
 */
#include "untSlipforgeGRZHQRS.h"

namespace slipforge::documents {

namespace {

// No closingRows are given, so that member keeps its default. Initialisers must stay in the order
// the members are declared.
const AccountConfirmation::Description PersonalConfirmation{
    .kind = QStringLiteral("个人基金账户信息确认书"),
    .titleBandHeight = 142.88,
    .customerRow = {51.59,
                    {"lblCustName", 16.93, 25.66},
                    "投资人姓名：",
                    {"lblCustNameValue", 43.66, 34.13},
                    HeaderField::CustomerName},
    .fifthRow = {79.38,
                 {"lblAgencyNo", 16.93, 21.43},
                 "开户机构：",
                 {"lblAgencyNoValue", 39.42, 34.13},
                 HeaderField::AccountOpeningInstitution},
    .branchRow =
        {97.90, {"lblNetNo", 16.93, 29.90}, "开户网点名称：", {"lblNetNoValue", 47.62, 27.78}, HeaderField::BranchName},
    .pageFooterHeight = 35.19,
};

} // namespace

TfrmSlipforgeGRZHQRS::TfrmSlipforgeGRZHQRS(JobContext job)
    : AccountConfirmation(std::move(job), PersonalConfirmation) {}

} // namespace slipforge::documents
