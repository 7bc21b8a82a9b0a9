#pragma once

#include "AccountConfirmation.h"

namespace slipforge::documents {

// Personal account information confirmation (type code "0"): one page that
// tells an individual investor what is registered for their fund account.
class TfrmSlipforgeGRZHQRS : public AccountConfirmation {
public:
    explicit TfrmSlipforgeGRZHQRS(JobContext job);
};

} // namespace slipforge::documents
