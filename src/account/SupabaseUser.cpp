#include "account/SupabaseUser.h"

#include "account/JsonFields.h"

namespace orvanta {

SupabaseUser SupabaseUser::decode(const QByteArray &body)
{
    const JsonFields fields(body);
    SupabaseUser u;
    u.id = fields.string("id");
    u.email = fields.string("email");
    return u;
}

} // namespace orvanta
