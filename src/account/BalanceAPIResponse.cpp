#include "account/BalanceAPIResponse.h"

#include "account/JsonFields.h"

namespace orvanta {

BalanceAPIResponse BalanceAPIResponse::decode(const QByteArray &body)
{
    const JsonFields fields(body);
    BalanceAPIResponse r;
    r.balance_seconds = fields.int64("balance_seconds");
    r.minutes_remaining = fields.int64("minutes_remaining");
    return r;
}

} // namespace orvanta
