#pragma once

#include "BalanceCertificate.h"

namespace slipforge::documents {

// Asset-management plan account balance certificate (type code "3"): the plan
// units an investor holds as of a date, certified in a Chinese section and
// again in an English section that starts a page of its own.
class TfrmSlipforgeZHYEZM : public BalanceCertificate {
public:
    explicit TfrmSlipforgeZHYEZM(JobContext job);
};

} // namespace slipforge::documents
