// The text forms of a narration and the status descriptions shown with a refused request.

#include "QtPrinters.h"

#include "narration/HttpStatusText.h"
#include "narration/NarrationText.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(NarrationText, NormalisedAndComparableForms)
{
    struct Case {
        QString text;
        QString normalized;
        QString comparable;
    };
    const Case cases[] = {
        { QStringLiteral("  Hello\n  World"), QStringLiteral("hello world"), QStringLiteral("hello world") },
        { QStringLiteral("\t\r\nA\u00a0\u2003b\u2028c\u2029D \u0085"), QStringLiteral("a b c d"),
            QStringLiteral("a b c d") },
        // Vertical tab and U+0085 are trimmed at the ends but are no white space inside.
        { QStringLiteral("\u000bx\u000by\u0085z\u000b"), QStringLiteral("x\u000by\u0085z"), QStringLiteral("xyz") },
        // Full mappings, whatever the locale: one capital can become two characters.
        { QStringLiteral("\u0130STANBUL \u00c9T\u00c9"), QStringLiteral("i\u0307stanbul \u00e9t\u00e9"),
            QStringLiteral("i\u0307stanbul \u00e9t\u00e9") },
        { QStringLiteral("Hello, World!"), QStringLiteral("hello, world!"), QStringLiteral("hello world") },
        { QStringLiteral("one - two"), QStringLiteral("one - two"), QStringLiteral("one two") },
        // Joined by punctuation without a space: one word.
        { QStringLiteral("well-known"), QStringLiteral("well-known"), QStringLiteral("wellknown") },
        // A dropped mark at an end leaves its space.
        { QStringLiteral("\"Quoted\" text ..."), QStringLiteral("\"quoted\" text ..."),
            QStringLiteral("quoted text ") },
        { QStringLiteral("... end"), QStringLiteral("... end"), QStringLiteral(" end") },
        { QStringLiteral("Cafe\u0301 \u00bd \u0661\u0662 \U0001F600 \U0001D400"),
            QStringLiteral("cafe\u0301 \u00bd \u0661\u0662 \U0001F600 \U0001D400"),
            QStringLiteral("cafe\u0301 \u00bd \u0661\u0662 \U0001D400") },
        { QStringLiteral("?!...;"), QStringLiteral("?!...;"), QString() },
        { QStringLiteral(" \n\t "), QString(), QString() },
        { QString(), QString(), QString() },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(normalizedText(c.text), c.normalized) << c.text.toStdString();
        EXPECT_EQ(comparableText(c.text), c.comparable) << c.text.toStdString();
    }
}

TEST(NarrationText, CountsUserPerceivedCharacters)
{
    struct Case {
        QString text;
        qsizetype count;
    };
    const Case cases[] = {
        { QString(), 0 },
        { QStringLiteral("abc"), 3 },
        { QStringLiteral("e\u0301"), 1 },
        { QStringLiteral("\U0001F1E9\U0001F1EA"), 1 }, // a flag: two regional indicators
        { QStringLiteral("\r\n"), 1 },
        { QStringLiteral("\U0001F600x"), 2 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(characterCount(c.text), c.count) << c.text.toStdString();
}

TEST(HttpStatusText, StandardPhrasesInLowerCaseAndTheClassForOtherCodes)
{
    struct Case {
        int code;
        const char *text;
    };
    const Case cases[] = {
        { 200, "ok" },
        { 401, "unauthorized" },
        { 402, "payment required" },
        { 404, "not found" },
        { 429, "too many requests" },
        { 500, "internal server error" },
        { 503, "service unavailable" },
        { 199, "informational" },
        { 299, "success" },
        { 399, "redirected" },
        { 418, "client error" },
        { 599, "server error" },
        { 0, "unknown status" },
        { 700, "unknown status" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(httpStatusText(c.code), QString::fromLatin1(c.text)) << c.code;
}
