#include "account/TokenResponse.h"

#include "account/JsonFields.h"

namespace orvanta {

TokenResponse TokenResponse::decode(const QByteArray &body)
{
    const JsonFields fields(body);
    TokenResponse r;
    r.access_token = fields.string("access_token");
    r.refresh_token = fields.string("refresh_token");
    return r;
}

} // namespace orvanta
