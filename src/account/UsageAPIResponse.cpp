#include "account/UsageAPIResponse.h"

#include "account/JsonFields.h"

namespace orvanta {

UsageAPIResponse UsageAPIResponse::decode(const QByteArray &body)
{
    const JsonFields fields(body);
    UsageAPIResponse r;
    r.narrations = fields.int64("narrations");
    r.minutes = fields.number("minutes");
    r.seconds = fields.int64("seconds");
    return r;
}

} // namespace orvanta
