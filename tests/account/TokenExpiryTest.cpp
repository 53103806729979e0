#include "AccountFixture.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

std::string b64url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string withPayload(const std::string &payload)
{
    return "eyJhbGciOiJIUzI1NiJ9." + payload + ".c2ln";
}

} // namespace

class TokenExpiry : public AccountFixture
{
};

TEST_F(TokenExpiry, ReadsTheExpiryClaimAgainstTheClockAndMargin)
{
    auto manager = makeAuthManager();
    const std::string at = std::to_string(qint64(now()));
    struct Case
    {
        std::string token;
        double margin;
        bool expiring;
        const char *why;
    };
    const std::vector<Case> cases = {
        {tokenExpiringIn(61), 60, false, "61 s ahead"},
        {tokenExpiringIn(59), 60, true, "59 s ahead"},
        {tokenExpiringIn(60), 60, false, "exactly now + margin is not expiring"},
        {tokenExpiringIn(299), 300, true, "wake margin"},
        {tokenExpiringIn(301), 300, false, "wake margin"},
        {tokenExpiringIn(-10), 0, true, "already expired"},
        {withPayload(b64url("{\"exp\":" + QByteArray::number(now() + 59.5, 'f', 1) + "}")), 59, false,
         "fractional exp"},
        {withPayload(b64url("{\"sub\":\"x\"}")), 60, true, "no exp"},
        {withPayload(b64url("{\"exp\":\"" + QByteArray::fromStdString(at) + "9\"}")), 60, true, "exp as a string"},
        {withPayload(b64url("{\"exp\":null}")), 60, true, "exp null"},
        {withPayload(b64url("[1,2]")), 60, true, "payload is an array"},
        {withPayload(b64url("not json")), 60, true, "payload not JSON"},
        {withPayload("abcde"), 60, true, "length leaves a remainder of one"},
        {withPayload("ab*d"), 60, true, "character outside the alphabet"},
        {"onlyone.two", 60, true, "two pieces"},
        {"head..sig", 60, true, "empty middle piece dropped: two remain"},
        {"a.b.c.d", 60, true, "four pieces"},
        {"", 60, true, "empty"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(manager->isTokenExpiringSoon(QString::fromStdString(c.token), c.margin), c.expiring) << c.why;

    // Two dots in a row still leave three pieces: the second non-empty one is the payload.
    const std::string good = tokenExpiringIn(3600);
    const auto dot = good.find('.');
    EXPECT_FALSE(
        manager->isTokenExpiringSoon(QString::fromStdString(good.substr(0, dot) + "." + good.substr(dot)), 60));
}

TEST_F(TokenExpiry, DecodesTheBase64UrlAlphabet)
{
    auto manager = makeAuthManager();
    // "?\?>>?" encodes with both "_" and "-" in base64url.
    const QByteArray json = "{\"exp\":" + QByteArray::number(qint64(now()) + 3600) + ",\"k\":\"?\?>>?\"}";
    const std::string payload = b64url(json);
    ASSERT_NE(payload.find('-'), std::string::npos) << payload;
    ASSERT_NE(payload.find('_'), std::string::npos) << payload;
    EXPECT_FALSE(manager->isTokenExpiringSoon(QString::fromStdString(withPayload(payload)), 60));
}
