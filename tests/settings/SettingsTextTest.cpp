#include "narration/ApiKeyFormat.h"
#include "settings/ApiKeyText.h"
#include "settings/HistoryText.h"
#include "settings/UsagePeriod.h"

#include <QLocale>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvanta;

namespace {

QString bullets(int n)
{
    return QString(n, QChar(0x2022));
}

} // namespace

TEST(MaskedApiKey, CountsCharactersAsTheUserSeesThem)
{
    // A family emoji is one character built from seven code units' worth of joined code points.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    struct Case {
        QString key;
        QString shown;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("Not configured") },
        { QStringLiteral("abcde"), bullets(5) },
        { QStringLiteral("sk-12345"), bullets(8) },
        { QStringLiteral("sk-123456"), QStringLiteral("sk-1") + bullets(8) + QStringLiteral("3456") },
        { QStringLiteral("sk-proj-") + QString(120, QLatin1Char('x')) + QStringLiteral("WXYZ"),
            QStringLiteral("sk-p") + bullets(8) + QStringLiteral("WXYZ") },
        // Eight emoji are eight characters although they take many more code units.
        { family.repeated(8), bullets(8) },
        { family + QStringLiteral("abc") + flag + QStringLiteral("defg") + family,
            family + QStringLiteral("abc") + bullets(8) + QStringLiteral("efg") + family },
        // A trailing space is a character like any other in the display.
        { QStringLiteral("abcdefgh "), QStringLiteral("abcd") + bullets(8) + QStringLiteral("fgh ") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(maskedAPIKey(c.key), c.shown) << c.key.toStdString();
}

TEST(TypedApiKey, IsTrimmedAndRefusedUnlessPrintableAsciiWithoutSpaces)
{
    struct Case {
        const char *name;
        QString typed;
        QString key;
        bool refused;
    };
    const Case cases[] = {
        { "a pasted line break", QStringLiteral("sk-abc123\n"), QStringLiteral("sk-abc123"), false },
        { "surrounding blanks", QStringLiteral("  sk-abc123 \r\n\t"), QStringLiteral("sk-abc123"), false },
        { "blanks only", QStringLiteral(" \n "), QString(), false },
        { "nothing", QString(), QString(), false },
        { "every punctuation mark", QStringLiteral("sk-A_b.9~!\"#$%&'()*+,/:;<=>?@[\\]^`{|}"),
            QStringLiteral("sk-A_b.9~!\"#$%&'()*+,/:;<=>?@[\\]^`{|}"), false },
        { "a space inside", QStringLiteral("sk-abc 123"), QStringLiteral("sk-abc 123"), true },
        { "a line break inside", QStringLiteral("sk-abc\n123"), QStringLiteral("sk-abc\n123"), true },
        { "a control character", QStringLiteral("sk-abc\u0007123"), QStringLiteral("sk-abc\u0007123"), true },
        { "delete", QStringLiteral("sk-abc\u007f"), QStringLiteral("sk-abc\u007f"), true },
        { "a no-break space inside", QStringLiteral("sk-abc\u00A0123"), QStringLiteral("sk-abc\u00A0123"), true },
        { "a zero-width space at the end", QStringLiteral("sk-abc123\u200B"), QStringLiteral("sk-abc123\u200B"),
            true },
        { "a byte-order mark in front", QStringLiteral("\uFEFFsk-abc123"), QStringLiteral("\uFEFFsk-abc123"), true },
        { "a soft hyphen", QStringLiteral("sk-abc\u00AD123"), QStringLiteral("sk-abc\u00AD123"), true },
        { "an accented letter", QStringLiteral("sk-ab\u00E9123"), QStringLiteral("sk-ab\u00E9123"), true },
        { "a Cyrillic look-alike", QStringLiteral("sk-\u0430bc123"), QStringLiteral("sk-\u0430bc123"), true },
        { "a full-width letter", QStringLiteral("sk-\uFF41bc123"), QStringLiteral("sk-\uFF41bc123"), true },
        { "an emoji", QStringLiteral("sk-abc\U0001F511"), QStringLiteral("sk-abc\U0001F511"), true },
    };
    for (const Case &c : cases) {
        const ApiKeyCheck check = checkTypedAPIKey(c.typed);
        EXPECT_EQ(check.key, c.key) << c.name;
        EXPECT_EQ(check.refusal.has_value(), c.refused) << c.name;
        // What may be stored is what the engine sends, and nothing else.
        if (c.refused) {
            EXPECT_EQ(check.refusal, QString::fromLatin1(ApiKeyFormat::kRefusal)) << c.name;
            EXPECT_FALSE(ApiKeyFormat::isValid(check.key)) << c.name;
        } else if (!check.key.isEmpty()) {
            EXPECT_TRUE(ApiKeyFormat::isValid(check.key)) << c.name;
        }
    }
}

TEST(UsagePeriodText, DateRangeOfEachPeriod)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates); // weeks start on Sunday
    const QLocale german(QLocale::German, QLocale::Germany); // weeks start on Monday
    struct Case {
        UsagePeriod period;
        QDate today;
        QLocale locale;
        QString text;
    };
    const Case cases[] = {
        // A week across New Year carries only the end's year.
        { UsagePeriod::thisWeek, QDate(2025, 12, 31), english, QStringLiteral("Dec 28 \u2013 Jan 3, 2026") },
        { UsagePeriod::thisWeek, QDate(2026, 1, 3), english, QStringLiteral("Dec 28 \u2013 Jan 3, 2026") },
        { UsagePeriod::thisWeek, QDate(2025, 12, 28), english, QStringLiteral("Dec 28 \u2013 Jan 3, 2026") },
        { UsagePeriod::thisWeek, QDate(2025, 12, 31), german, QStringLiteral("Dez. 29 \u2013 Jan. 4, 2026") },
        { UsagePeriod::thisWeek, QDate(2026, 3, 4), english, QStringLiteral("Mar 1 \u2013 Mar 7, 2026") },
        { UsagePeriod::thisMonth, QDate(2026, 3, 4), english, QStringLiteral("March 2026") },
        { UsagePeriod::allTime, QDate(2025, 12, 31), english, QStringLiteral("2025") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dateRangeText(c.period, c.today, c.locale), c.text)
            << rawValue(c.period).toStdString() << " " << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(UsagePeriodText, RequestValuesAndChipTexts)
{
    EXPECT_EQ(usageRequestValue(UsagePeriod::thisWeek), QStringLiteral("week"));
    EXPECT_EQ(usageRequestValue(UsagePeriod::thisMonth), QStringLiteral("month"));
    EXPECT_EQ(usageRequestValue(UsagePeriod::allTime), QStringLiteral("all"));
    EXPECT_EQ(fromRawValue<UsagePeriod>(QStringLiteral("This Month")), UsagePeriod::thisMonth);
    EXPECT_FALSE(fromRawValue<UsagePeriod>(QStringLiteral("this month")).has_value());
}

TEST(UsagePeriodText, FormatMinutesAroundItsBoundaries)
{
    struct Case {
        double minutes;
        QString text;
    };
    const Case cases[] = {
        { 0, QStringLiteral("0.0") },
        { 7.86, QStringLiteral("7.9") },
        { -2.5, QStringLiteral("-2.5") },
        { 60 - 0.06, QStringLiteral("59.9") },
        { 60 - 0.03, QStringLiteral("60.0") },
        { 60, QStringLiteral("1h 0m") },
        { 61.9, QStringLiteral("1h 1m") },
        { 90.5, QStringLiteral("1h 30m") },
        { 90.9, QStringLiteral("1h 30m") },
        { 120, QStringLiteral("2h 0m") },
        { std::numeric_limits<double>::infinity(), QStringLiteral("153722867280912930h 7m") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatMinutes(c.minutes), c.text) << c.minutes;
}

TEST(HistoryText, PreviewCutsAfterOneHundredCharacters)
{
    const QString hundred = QString(99, QLatin1Char('a')) + QStringLiteral("\U0001F600");
    EXPECT_EQ(historyPreviewText(hundred), hundred);
    EXPECT_EQ(historyPreviewText(hundred + QStringLiteral("b")), hundred + QStringLiteral("..."));
    // An accent built from two code points is one character and is never split.
    const QString accented = QStringLiteral("e\u0301").repeated(101);
    EXPECT_EQ(historyPreviewText(accented), QStringLiteral("e\u0301").repeated(100) + QStringLiteral("..."));
    // The preview keeps the stored line breaks.
    EXPECT_EQ(historyPreviewText(QStringLiteral("one\ntwo")), QStringLiteral("one\ntwo"));
}

TEST(HistoryText, CleanedTextIsOneParagraph)
{
    EXPECT_EQ(
        historyCleanedText(QStringLiteral("  One\r\ntwo\n\nthree\t\tfour  ")), QStringLiteral("One two three four"));
    EXPECT_EQ(capitalizedWords(QStringLiteral("marin")), QStringLiteral("Marin"));
    EXPECT_EQ(capitalizedWords(QStringLiteral("bEDTIME story")), QStringLiteral("Bedtime Story"));
}
