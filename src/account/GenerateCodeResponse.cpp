#include "account/GenerateCodeResponse.h"

#include "account/JsonFields.h"

namespace orvanta {

GenerateCodeResponse GenerateCodeResponse::decode(const QByteArray &body)
{
    const JsonFields fields(body);
    GenerateCodeResponse r;
    r.code = fields.string("code");
    r.expires_in = fields.int64("expires_in");
    return r;
}

} // namespace orvanta
