#include "SettingsRig.h"

#include "shell/AppEvents.h"
#include "settings/FilledButton.h"
#include "settings/SettingsSidebar.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The header of the page on screen, empty while the placeholder shows.
QString shownHeader(SettingsView &view)
{
    for (QLabel *header : view.findChildren<QLabel *>(QStringLiteral("pageHeader"))) {
        if (header->isVisible())
            return header->text();
    }
    return {};
}

void settle(SettingsRig &rig)
{
    for (int i = 0; i < 60; ++i)
        rig.time.advance(std::chrono::milliseconds(16));
    drainEvents();
}

} // namespace

TEST(SettingsNavigation, OpensOnThePlaceholderUntilASectionIsChosen)
{
    SettingsRig rig;
    SettingsView &view = rig.open(std::nullopt);
    EXPECT_TRUE(view.isPlaceholderShown());
    EXPECT_EQ(shownHeader(view), QString());
    EXPECT_TRUE(
        visibleTexts(&view).contains(QStringLiteral("Choose a section to configure\nyour Orvanta experience.")));
    auto *sidebar = view.findChild<SettingsSidebar *>();
    for (SettingsSection s : allSettingsSections())
        EXPECT_FALSE(sidebar->row(s)->property("selected").toBool()) << displayName(s).toStdString();

    sidebar->row(SettingsSection::history)->click();
    EXPECT_FALSE(view.isPlaceholderShown());
    EXPECT_EQ(view.selectedSection(), SettingsSection::history);
    EXPECT_TRUE(sidebar->row(SettingsSection::history)->property("selected").toBool());
}

TEST(SettingsNavigation, EverySectionShowsItsOwnPageUnderItsTitle)
{
    SettingsRig rig;
    SettingsView &view = rig.open(std::nullopt);
    for (SettingsSection s : allSettingsSections()) {
        view.navigateTo(s);
        settle(rig);
        EXPECT_FALSE(view.isPlaceholderShown()) << displayName(s).toStdString();
        EXPECT_EQ(shownHeader(view), displayName(s));
        EXPECT_NE(view.sectionContent(s), nullptr);
        EXPECT_TRUE(view.sectionContent(s)->isVisible()) << displayName(s).toStdString();
    }
}

TEST(SettingsNavigation, RequestsFromTheShellSwitchAnOpenWindow)
{
    SettingsRig rig;
    SettingsView &view = rig.open(SettingsSection::voice);
    EXPECT_EQ(shownHeader(view), QStringLiteral("Voice"));

    QSignalSpy changed(&view, &SettingsView::selectedSectionChanged);
    AppEvents::shared().postNavigateToSettingsSection(SettingsSection::about);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(view.selectedSection(), SettingsSection::about);
    settle(rig);
    EXPECT_EQ(shownHeader(view), QStringLiteral("About"));

    // The same section again changes nothing.
    view.navigateTo(SettingsSection::about);
    EXPECT_EQ(changed.count(), 1);
}

TEST(SettingsNavigation, OpenedOnAboutHighlightsItsRow)
{
    SettingsRig rig;
    SettingsView &view = rig.open(SettingsSection::about);
    EXPECT_EQ(view.initialSection(), SettingsSection::about);
    EXPECT_EQ(shownHeader(view), QStringLiteral("About"));
    auto *sidebar = view.findChild<SettingsSidebar *>();
    EXPECT_TRUE(sidebar->row(SettingsSection::about)->property("selected").toBool());
    EXPECT_FALSE(sidebar->row(SettingsSection::account)->property("selected").toBool());
}

TEST(SettingsNavigation, SidebarCollapsesToSymbolsAndExpandsAgain)
{
    SettingsRig rig;
    SettingsView &view = rig.open(SettingsSection::voice);
    auto *sidebar = view.findChild<SettingsSidebar *>();
    EXPECT_EQ(sidebar->width(), SettingsView::kSidebarExpandedWidth);
    EXPECT_EQ(sidebar->toggle()->toolTip(), QStringLiteral("Hide Sidebar"));

    sidebar->toggle()->click();
    settle(rig);
    EXPECT_TRUE(view.sidebarCollapsed());
    EXPECT_EQ(sidebar->width(), SettingsView::kSidebarCollapsedWidth);
    EXPECT_EQ(sidebar->toggle()->toolTip(), QStringLiteral("Show Sidebar"));
    EXPECT_FALSE(visibleTexts(sidebar).contains(QStringLiteral("Voice")));
    EXPECT_TRUE(sidebar->row(SettingsSection::voice)->property("selected").toBool());

    sidebar->toggle()->click();
    settle(rig);
    EXPECT_EQ(sidebar->width(), SettingsView::kSidebarExpandedWidth);
    EXPECT_TRUE(visibleTexts(sidebar).contains(QStringLiteral("Voice")));
    EXPECT_EQ(view.selectedSection(), SettingsSection::voice);
}

TEST(SettingsNavigation, ChoosingASectionCrossFadesTheRowsHighlight)
{
    SettingsRig rig;
    SettingsView &view = rig.open(SettingsSection::voice);
    auto *sidebar = view.findChild<SettingsSidebar *>();
    EXPECT_EQ(sidebar->highlight(SettingsSection::voice), 1.0);
    EXPECT_EQ(sidebar->row(SettingsSection::voice)->fill(), Palette::white(0.1));

    sidebar->row(SettingsSection::about)->click();
    rig.time.advance(SettingsSidebar::kHighlightDuration / 2);
    const double arriving = sidebar->highlight(SettingsSection::about);
    const double leaving = sidebar->highlight(SettingsSection::voice);
    EXPECT_GT(arriving, 0.0);
    EXPECT_LT(arriving, 1.0);
    EXPECT_GT(leaving, 0.0);
    EXPECT_LT(leaving, 1.0);
    EXPECT_NE(sidebar->row(SettingsSection::about)->fill(), Palette::white(0.1));

    settle(rig);
    EXPECT_EQ(sidebar->highlight(SettingsSection::about), 1.0);
    EXPECT_EQ(sidebar->highlight(SettingsSection::voice), 0.0);
    EXPECT_EQ(sidebar->row(SettingsSection::about)->fill(), Palette::white(0.1));
    EXPECT_EQ(sidebar->row(SettingsSection::voice)->fill().alpha(), 0);
}
