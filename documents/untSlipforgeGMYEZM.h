#pragma once

#include "BalanceCertificate.h"

namespace slipforge::documents {

// Fund account balance certificate (type code "2"): the fund units an investor
// holds as of a date, certified in a Chinese section and again in an English
// section that starts a page of its own.
class TfrmSlipforgeGMYEZM : public BalanceCertificate {
public:
    explicit TfrmSlipforgeGMYEZM(JobContext job);
};

} // namespace slipforge::documents
