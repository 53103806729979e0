#include "onboarding/ExchangeCodeResponse.h"

#include "account/JsonFields.h"

namespace orvanta {

ExchangeCodeResponse ExchangeCodeResponse::decode(const QByteArray &body)
{
    return { JsonFields(body).string("code") };
}

} // namespace orvanta
