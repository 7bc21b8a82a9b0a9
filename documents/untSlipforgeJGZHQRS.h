#pragma once

#include "AccountConfirmation.h"

namespace slipforge::documents {

// Institutional account information confirmation (type code "4"): one page
// that tells an institutional investor what is registered for its fund account.
class TfrmSlipforgeJGZHQRS : public AccountConfirmation {
public:
    explicit TfrmSlipforgeJGZHQRS(JobContext job);
};

} // namespace slipforge::documents
