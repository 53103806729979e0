#include "SettingsRig.h"

#include "settings/AboutSection.h"
#include "settings/ChipGroup.h"
#include "settings/FilledButton.h"
#include "settings/HistorySection.h"
#include "settings/UsageSection.h"
#include "settings/VoiceSection.h"
#include "ui/AppIcon.h"

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSettings>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

// --- History ---

namespace {

struct HistoryFixture : ::testing::Test {
    HistoryFixture()
    {
        rig.history.addSession(QStringLiteral("First narration"), QStringLiteral("marin"), pcmOf(24000), 1);
        rig.history.addSession(QStringLiteral("Second narration"), QStringLiteral("cedar"), pcmOf(24000), 1);
        rig.open(SettingsSection::history);
        history = rig.view->section<HistorySection>(SettingsSection::history);
        newest = rig.history.sessions().at(0);
        oldest = rig.history.sessions().at(1);
    }
    QWidget *row(const NarrationSession &s) const
    {
        // Rebuilt rows replace the old ones, which linger hidden until deleted.
        for (QWidget *card : history->findChildren<QWidget *>(s.idString())) {
            if (card->isVisible())
                return card;
        }
        return nullptr;
    }

    SettingsRig rig;
    HistorySection *history = nullptr;
    NarrationSession newest;
    NarrationSession oldest;
};

} // namespace

TEST_F(HistoryFixture, DeleteRemovesTheRowItsFileAndItsRecord)
{
    const QString file = rig.history.audioFilePath(newest.id);
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_NE(row(newest), nullptr);

    ASSERT_TRUE(click(row(newest), QStringLiteral("Delete")));
    EXPECT_EQ(row(newest), nullptr);
    EXPECT_NE(row(oldest), nullptr);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(rig.history.audioFilePath(oldest.id)));
    // What is stored no longer holds it: a fresh history reads one narration.
    HistoryManager reloaded(rig.dir.path(), rig.time);
    ASSERT_EQ(reloaded.sessions().size(), 1);
    EXPECT_EQ(reloaded.sessions().at(0).id, oldest.id);
}

TEST_F(HistoryFixture, OneRowIsExpandedAtATimeAndDeletingItCollapses)
{
    history->toggleExpanded(oldest.id);
    history->toggleExpanded(newest.id);
    EXPECT_EQ(history->expandedSessionId(), newest.id);
    history->toggleExpanded(newest.id);
    EXPECT_EQ(history->expandedSessionId(), std::nullopt);

    history->toggleExpanded(oldest.id);
    history->deleteSession(newest);
    EXPECT_EQ(history->expandedSessionId(), oldest.id);
    history->deleteSession(oldest);
    EXPECT_EQ(history->expandedSessionId(), std::nullopt);
    drainEvents();
    EXPECT_TRUE(visibleTexts(history).contains(QStringLiteral("No narrations yet")));
    EXPECT_EQ(button(history, QStringLiteral("Clear All")), nullptr);
}

TEST_F(HistoryFixture, ARowGrowsToItsWholeTextAndADeletedOneClosesItsGap)
{
    rig.history.addSession(QStringLiteral("A narration long enough to wrap onto many lines once it is shown whole. ")
                               .repeated(8),
        QStringLiteral("marin"), pcmOf(24000), 1);
    drainEvents();
    const NarrationSession longest = rig.history.sessions().at(0);
    QWidget *card = history->rowCard(longest.id);
    ASSERT_NE(card, nullptr);
    const int collapsed = card->height();

    // Expanding: the card grows from its old height over the motion instead of jumping.
    history->toggleExpanded(longest.id);
    card = history->rowCard(longest.id);
    EXPECT_EQ(card->height(), collapsed);
    rig.time.advance(HistorySection::kRowMotionDuration / 2);
    drainEvents();
    const int halfway = card->height();
    EXPECT_GT(halfway, collapsed);
    rig.time.advance(HistorySection::kRowMotionDuration);
    drainEvents();
    EXPECT_FALSE(history->isAnimating());
    EXPECT_GT(card->height(), halfway);
    EXPECT_EQ(card->maximumHeight(), QWIDGETSIZE_MAX);

    // Deleting the middle row: the row below starts where it was and rises into the gap.
    QWidget *below = history->rowCard(oldest.id);
    const QWidget *middle = history->rowCard(newest.id);
    const int belowBefore = below->y();
    const int gap = middle->height() + SectionPage::kCardSpacing;
    history->deleteSession(newest);
    below = history->rowCard(oldest.id);
    ASSERT_NE(below, nullptr);
    drainEvents();
    EXPECT_EQ(below->y(), belowBefore);
    rig.time.advance(HistorySection::kRowMotionDuration / 2);
    drainEvents();
    EXPECT_LT(below->y(), belowBefore);
    EXPECT_GT(below->y(), belowBefore - gap);
    rig.time.advance(HistorySection::kRowMotionDuration);
    drainEvents();
    EXPECT_FALSE(history->isAnimating());
    EXPECT_EQ(below->y(), belowBefore - gap);
    EXPECT_EQ(rig.history.sessions().size(), 2);
}

TEST_F(HistoryFixture, PlayReplaysTheRowAndPauseStopsIt)
{
    ASSERT_TRUE(click(row(oldest), QStringLiteral("Play")));
    ASSERT_TRUE(spinUntil([&] { return rig.speech.isPlaying(); }));
    EXPECT_EQ(rig.speech.currentPlayingSessionId(), oldest.id);
    drainEvents();
    ASSERT_NE(row(oldest), nullptr);
    // Only the playing row offers to pause.
    EXPECT_NE(button(row(oldest), QStringLiteral("Pause")), nullptr);
    EXPECT_NE(button(row(newest), QStringLiteral("Play")), nullptr);

    ASSERT_TRUE(click(row(oldest), QStringLiteral("Pause")));
    EXPECT_FALSE(rig.speech.isPlaying());
    EXPECT_NE(button(row(oldest), QStringLiteral("Play")), nullptr);
}

TEST_F(HistoryFixture, ClearAllEmptiesTheList)
{
    ASSERT_TRUE(click(history, QStringLiteral("Clear All")));
    EXPECT_TRUE(rig.history.sessions().isEmpty());
    EXPECT_FALSE(QFile::exists(rig.history.audioFilePath(newest.id)));
    EXPECT_TRUE(visibleTexts(history).contains(QStringLiteral("No narrations yet")));
}

TEST(HistoryRelativeTime, AbbreviatedUnits)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char *text;
    };
    const Case cases[] = {
        { 0, "0 sec. ago" },
        { 59, "59 sec. ago" },
        { 60, "1 min. ago" },
        { 3599, "59 min. ago" },
        { 3600, "1 hr. ago" },
        { 86400, "1 day ago" },
        { 2 * 86400, "2 days ago" },
        { 8 * 86400, "1 wk. ago" },
        { -120, "in 2 min." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistorySection::relativeTimeText(now.addSecs(-c.secondsAgo), now), QLatin1String(c.text));
}

// --- Usage ---

namespace {

ScriptedResponse usageReply(qint64 narrations, double minutes, std::chrono::milliseconds delay)
{
    ScriptedResponse r = ScriptedResponse::json(200,
        QStringLiteral(R"({"narrations":%1,"minutes":%2,"seconds":%3,"period":"x"})")
            .arg(narrations)
            .arg(minutes)
            .arg(qint64(minutes * 60))
            .toStdString());
    r.delay = delay;
    return r;
}

std::size_t usageRequests(SettingsRig &rig)
{
    return rig.account.backend.http().requests("GET", FakeBackendServer::kUsagePath).size();
}

QString statValue(UsageSection *usage, const QString &title)
{
    for (QLabel *l : usage->findChildren<QLabel *>(title)) {
        if (l->isVisible())
            return l->text();
    }
    return {};
}

} // namespace

TEST(UsageSection, OnlyTheLatestRequestIsShownAndEndsTheLoading)
{
    SettingsRig rig;
    rig.account.signIn();
    rig.account.backend.setUsage("all", 1, 1, 60);
    rig.account.backend.setUsage("month", 1234, 90.5, 5430);
    rig.open(SettingsSection::usage);
    auto *usage = rig.view->section<UsageSection>(SettingsSection::usage);
    ASSERT_TRUE(spinUntil([&] { return !usage->isLoading(); }));

    // The week's answer is slow, the month's fast.
    rig.account.backend.http().enqueue(
        "GET", FakeBackendServer::kUsagePath, usageReply(7, 3, std::chrono::milliseconds(1500)));
    const std::size_t before = usageRequests(rig);
    ASSERT_TRUE(click(usage, QStringLiteral("This Week")));
    ASSERT_TRUE(spinUntil([&] { return usageRequests(rig) == before + 1; }));
    // Looked at before the event loop runs, while the answer cannot have come yet.
    QAbstractButton *month = button(usage, QStringLiteral("This Month"));
    ASSERT_NE(month, nullptr);
    month->click();
    EXPECT_TRUE(usage->isLoading());
    EXPECT_EQ(statValue(usage, QStringLiteral("Narrations")), QStringLiteral("..."));

    ASSERT_TRUE(spinUntil([&] { return !usage->isLoading(); }));
    EXPECT_EQ(usage->selectedPeriod(), UsagePeriod::thisMonth);
    EXPECT_EQ(statValue(usage, QStringLiteral("Narrations")), QStringLiteral("1234"));
    EXPECT_EQ(statValue(usage, QStringLiteral("Minutes")), QStringLiteral("1h 30m"));

    // The slow week arrives later and changes nothing.
    rig.account.backend.http().waitForRequests(before + 2);
    spinUntil([] { return false; }, std::chrono::milliseconds(1800));
    EXPECT_FALSE(usage->isLoading());
    EXPECT_EQ(statValue(usage, QStringLiteral("Narrations")), QStringLiteral("1234"));
    const auto sent = rig.account.backend.http().requests("GET", FakeBackendServer::kUsagePath);
    EXPECT_EQ(sent.at(before).queryValue("period"), "week");
    EXPECT_EQ(sent.at(before + 1).queryValue("period"), "month");
}

TEST(UsageSection, AFailedLoadSaysSoInsteadOfShowingZeros)
{
    SettingsRig rig;
    rig.account.signIn(); // the backend has no figures for any period: every request fails
    rig.open(SettingsSection::usage);
    auto *usage = rig.view->section<UsageSection>(SettingsSection::usage);
    ASSERT_TRUE(spinUntil([&] { return !usage->isLoading(); }));
    EXPECT_TRUE(usage->loadFailed());
    EXPECT_NE(statValue(usage, QStringLiteral("Narrations")), QStringLiteral("0"));
    QLabel *error = usage->findChild<QLabel *>(QStringLiteral("usageError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());

    // A later success clears the failure.
    rig.account.backend.setUsage("week", 5, 2.5, 150);
    ASSERT_TRUE(click(usage, QStringLiteral("This Week")));
    ASSERT_TRUE(spinUntil([&] { return !usage->isLoading(); }));
    EXPECT_FALSE(usage->loadFailed());
    EXPECT_EQ(statValue(usage, QStringLiteral("Minutes")), QStringLiteral("2.5"));
}

TEST(UsageSection, AChosenPeriodFadesTheChipsThroughTheReload)
{
    SettingsRig rig;
    rig.account.signIn();
    rig.account.backend.setUsage("all", 1, 1, 60);
    rig.account.backend.setUsage("week", 5, 2.5, 150);
    rig.open(SettingsSection::usage);
    auto *usage = rig.view->section<UsageSection>(SettingsSection::usage);
    ASSERT_TRUE(spinUntil([&] { return !usage->isLoading(); }));
    const QColor orange = Palette::system(SystemColor::orange);
    const auto chip = [&](const char *name) {
        return qobject_cast<FilledButton *>(button(usage, QString::fromLatin1(name)));
    };
    EXPECT_EQ(chip("All Time")->fill(), orange);

    ASSERT_TRUE(click(usage, QStringLiteral("This Week")));
    rig.time.advance(UsageSection::kChipFadeDuration / 2);
    EXPECT_GT(usage->chipSelection(UsagePeriod::thisWeek), 0.0);
    EXPECT_LT(usage->chipSelection(UsagePeriod::thisWeek), 1.0);
    EXPECT_NE(chip("This Week")->fill(), orange);
    EXPECT_NE(chip("All Time")->fill(), orange);

    // The answer rebuilds the page; the chips it builds carry on from where the fade is.
    ASSERT_TRUE(spinUntil([&] { return !usage->isLoading(); }));
    rig.time.advance(UsageSection::kChipFadeDuration);
    EXPECT_EQ(chip("This Week")->fill(), orange);
    EXPECT_EQ(chip("All Time")->fill(), Palette::white(0.08));
    EXPECT_TRUE(chip("This Week")->property("selected").toBool());
}

TEST(UsageSection, WithTheOwnKeyItPointsToTheDashboardAndAsksNothing)
{
    SettingsRig rig;
    rig.account.settle();
    rig.open(SettingsSection::usage);
    auto *usage = rig.view->section<UsageSection>(SettingsSection::usage);
    EXPECT_TRUE(visibleTexts(usage).contains(QStringLiteral("Using Personal API Key")));
    ASSERT_TRUE(click(usage, QStringLiteral("View OpenAI Usage Dashboard")));
    ASSERT_EQ(rig.account.browser.opened.size(), 1);
    EXPECT_EQ(rig.account.browser.opened.at(0).path(), QStringLiteral("/usage"));
    drainEvents();
    EXPECT_EQ(usageRequests(rig), 0u);
}

// --- Voice ---

TEST(VoiceSection, SpeedChipLabels)
{
    struct Case {
        float speed;
        const char *label;
    };
    const Case cases[]
        = { { 0.5f, "0.5x" }, { 1.0f, "1x" }, { 1.25f, "1.2x" }, { 1.5f, "1.5x" }, { 2.0f, "2x" }, { 0.75f, "0.75x" } };
    for (const Case &c : cases)
        EXPECT_EQ(VoiceSection::speedLabel(c.speed), QLatin1String(c.label)) << c.speed;
}

TEST(VoiceSection, ChipsSetTheEngineAndOnlyANewVoiceIsPreviewed)
{
    SettingsRig rig;
    rig.speech.setSelectedVoice(QStringLiteral("marin"));
    rig.open(SettingsSection::voice);
    QWidget *voice = rig.view->sectionContent(SettingsSection::voice);

    ASSERT_TRUE(click(voice, QStringLiteral("Marin")));
    drainEvents();
    EXPECT_FALSE(rig.speech.hasContent()) << "the selected voice was previewed again";

    ASSERT_TRUE(click(voice, QStringLiteral("Cedar")));
    EXPECT_EQ(rig.speech.selectedVoice(), QStringLiteral("cedar"));
    EXPECT_EQ(QSettings().value(QLatin1String(SpeechManager::kSelectedVoiceKey)).toString(), QStringLiteral("cedar"));
    ASSERT_TRUE(spinUntil([&] { return rig.speech.hasContent(); })) << "no preview of the new voice";

    ASSERT_TRUE(click(voice, QStringLiteral("Bedtime Story")));
    EXPECT_EQ(rig.speech.selectedVoiceStyle(), VoiceStyle::BedtimeStory);
    ASSERT_TRUE(click(voice, QStringLiteral("1.2x")));
    EXPECT_EQ(rig.speech.playbackSpeed(), 1.25f);
}

// --- About ---

TEST(AboutSection, WatchesWhetherTheSelectionCanBeReadWhileShown)
{
    SettingsRig rig;
    rig.open(SettingsSection::about);
    auto *about = rig.view->section<AboutSection>(SettingsSection::about);
    EXPECT_FALSE(about->hasAccessibilityPermission());
    EXPECT_NE(button(about, QStringLiteral("Grant Access")), nullptr);

    rig.selectionReadable = true;
    rig.time.advance(AboutSection::kPermissionCheckInterval);
    drainEvents();
    EXPECT_TRUE(about->hasAccessibilityPermission());
    EXPECT_EQ(button(about, QStringLiteral("Grant Access")), nullptr);

    // Not watched while another section shows; checked at once on the way back.
    rig.view->navigateTo(SettingsSection::voice);
    rig.selectionReadable = false;
    rig.time.advance(AboutSection::kPermissionCheckInterval * 3);
    EXPECT_TRUE(about->hasAccessibilityPermission());
    rig.view->navigateTo(SettingsSection::about);
    EXPECT_FALSE(about->hasAccessibilityPermission());
}

TEST(AboutSection, VersionUpdateCheckExplanationAndFooter)
{
    SettingsRig rig;
    rig.open(SettingsSection::about);
    auto *about = rig.view->section<AboutSection>(SettingsSection::about);
    EXPECT_TRUE(visibleTexts(about).contains(AboutSection::versionLine()));
    EXPECT_TRUE(AboutSection::versionLine().startsWith(QStringLiteral("Version 0.")));

    ASSERT_TRUE(click(about, QStringLiteral("Check for Updates")));
    EXPECT_EQ(rig.updateChecks, 1);
    ASSERT_TRUE(click(about, QStringLiteral("Grant Access")));
    EXPECT_EQ(rig.explanations, 1);
    ASSERT_TRUE(click(about, QStringLiteral("Privacy")));
    ASSERT_TRUE(click(about, QStringLiteral("Terms")));
    ASSERT_EQ(rig.account.browser.opened.size(), 2);
    EXPECT_EQ(rig.account.browser.opened.at(0).path(), QStringLiteral("/privacy"));
    EXPECT_EQ(rig.account.browser.opened.at(1).path(), QStringLiteral("/terms"));
}

TEST(AboutSection, TheHeaderShowsTheProgramsIcon)
{
    AppIcon::install();
    SettingsRig rig;
    rig.open(SettingsSection::about);
    auto *about = rig.view->section<AboutSection>(SettingsSection::about);
    auto *image = about->findChild<QLabel *>(QStringLiteral("appIcon"));
    ASSERT_NE(image, nullptr) << "no icon in the header";
    const QImage shown = image->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(64, 64));
    const QImage drawn = AppIcon::icon().pixmap(64, 64).toImage().convertToFormat(shown.format());
    // Inside the rounded corners it is the icon itself; its middle is one of the white bars.
    EXPECT_EQ(shown.pixelColor(32, 32), drawn.pixelColor(32, 32));
    EXPECT_EQ(shown.pixelColor(32, 32).alpha(), 255);
    EXPECT_EQ(shown.pixelColor(20, 40), drawn.pixelColor(20, 40));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
}

TEST(VoiceSection, AScreenReaderHearsWhichChipIsChosen)
{
    SettingsRig rig;
    rig.speech.setPlaybackSpeed(1.0f);
    rig.open(SettingsSection::voice);
    QWidget *voice = rig.view->sectionContent(SettingsSection::voice);
    QAbstractButton *one = button(voice, QStringLiteral("1x"));
    QAbstractButton *two = button(voice, QStringLiteral("2x"));
    ASSERT_TRUE(one && two);
    auto checked = [](QAbstractButton *b) { return QAccessible::queryAccessibleInterface(b)->state().checked; };
    EXPECT_TRUE(checked(one));
    EXPECT_FALSE(checked(two));

    rig.speech.setPlaybackSpeed(2.0f);
    drainEvents();
    EXPECT_FALSE(checked(one));
    EXPECT_TRUE(checked(two));
    // A click on the chosen chip leaves it chosen: only the choice changes the mark.
    two->click();
    drainEvents();
    EXPECT_TRUE(checked(two));
}

TEST(VoiceSection, AChangedChoiceFadesBetweenTheChips)
{
    SettingsRig rig;
    rig.speech.setPlaybackSpeed(1.0f);
    rig.open(SettingsSection::voice);
    QWidget *voice = rig.view->sectionContent(SettingsSection::voice);
    auto *one = qobject_cast<FilledButton *>(button(voice, QStringLiteral("1x")));
    auto *two = qobject_cast<FilledButton *>(button(voice, QStringLiteral("2x")));
    ASSERT_TRUE(one && two);
    const QColor blue = Palette::system(SystemColor::blue);
    EXPECT_EQ(one->fill(), blue);

    // The cycle-speed shortcut or the widget changes the speed: the chips follow.
    rig.speech.setPlaybackSpeed(2.0f);
    EXPECT_TRUE(two->property("selected").toBool());
    EXPECT_FALSE(one->property("selected").toBool());
    rig.time.advance(ChipGroup::kFadeDuration / 2);
    EXPECT_NE(two->fill(), blue);
    EXPECT_NE(one->fill(), blue);
    rig.time.advance(ChipGroup::kFadeDuration);
    EXPECT_EQ(two->fill(), blue);
    EXPECT_EQ(one->fill(), Palette::white(0.08));
}
