#include "account/ErrorText.h"

#include "account/AuthError.h"
#include "account/BalanceError.h"
#include "account/DecodingError.h"
#include "platform/net/Http.h"

namespace orvanta {

QString localizedDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &e) {
        return e.errorDescription();
    } catch (const BalanceError &e) {
        return e.errorDescription();
    } catch (const DecodingError &e) {
        return e.text();
    } catch (const TransportError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString plainDescription(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &e) {
        return e.plainDescription();
    } catch (const BalanceError &e) {
        return e.plainDescription();
    } catch (const DecodingError &e) {
        return e.plainDescription();
    } catch (const TransportError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool isAuthError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace orvanta
