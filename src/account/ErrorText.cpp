#include "account/ErrorText.h"

#include "account/AuthError.h"
#include "account/BalanceError.h"
#include "account/DecodingError.h"
#include "platform/net/Http.h"

namespace orvanta {

namespace {

QString describe(const std::exception_ptr &error, bool plain)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &e) {
        return plain ? e.plainDescription() : e.errorDescription();
    } catch (const BalanceError &e) {
        return plain ? e.plainDescription() : e.errorDescription();
    } catch (const DecodingError &e) {
        return plain ? e.plainDescription() : e.text();
    } catch (const TransportError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

QString localizedDescription(const std::exception_ptr &error)
{
    return describe(error, false);
}

QString plainDescription(const std::exception_ptr &error)
{
    return describe(error, true);
}

bool isSessionRefusal(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &e) {
        return e.kind() != AuthError::Kind::networkError;
    } catch (...) {
        return false;
    }
}

} // namespace orvanta
