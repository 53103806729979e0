#include "app/MenuModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvanta;

namespace {

// One line per entry: "-" for a divider, otherwise the title, "[key]" when it has one and "(off)"
// when disabled.
std::vector<std::string> describe(const std::vector<MenuEntry> &entries)
{
    std::vector<std::string> lines;
    for (const MenuEntry &e : entries) {
        if (e.isDivider()) {
            lines.push_back("-");
            continue;
        }
        std::string line = e.title.toStdString();
        if (!e.keyEquivalent.isEmpty())
            line += " [" + e.keyEquivalent.toString().toStdString() + "]";
        if (!e.enabled)
            line += " (off)";
        lines.push_back(line);
    }
    return lines;
}

const std::vector<std::string> kTail = {
    "-", "Check for Updates...", "About Orvanta", "-", "Settings... [Ctrl+,]", "-", "Quit Orvanta [Ctrl+Q]",
};

std::vector<std::string> withTail(std::vector<std::string> head)
{
    head.insert(head.end(), kTail.begin(), kTail.end());
    return head;
}

} // namespace

TEST(MenuModel, EntriesFollowTheThreeFlags)
{
    struct Case
    {
        const char *state;
        MenuFlags flags;
        std::vector<std::string> expected;
        const char *icon;
    };
    const Case cases[] = {
        {"idle, collapsed", {false, false, false},
         withTail({"Devivur Selection [Ctrl+Shift+N]", "Expand Widget"}), "waveform"},
        {"idle, expanded", {false, false, true}, withTail({"Devivur Selection [Ctrl+Shift+N]"}), "waveform"},
        {"generating", {false, true, false}, withTail({"Generating... (off)", "Stop Narration"}), "waveform"},
        {"generating, expanded", {false, true, true}, withTail({"Generating... (off)", "Stop Narration"}),
         "waveform"},
        {"playing", {true, false, false}, withTail({"Pause Narration", "Stop Narration"}), "waveform.circle.fill"},
        // Still streaming in while it plays: playing decides.
        {"playing and streaming", {true, true, true}, withTail({"Pause Narration", "Stop Narration"}),
         "waveform.circle.fill"},
        // Paused content is neither playing nor processing: the idle menu, no resume entry.
        {"paused", {false, false, false}, withTail({"Devivur Selection [Ctrl+Shift+N]", "Expand Widget"}),
         "waveform"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(describe(MenuModel::entries(c.flags)), c.expected) << c.state;
        EXPECT_EQ(MenuModel::iconName(c.flags).toStdString(), c.icon) << c.state;
    }
}

TEST(MenuModel, EveryItemCarriesItsOwnAction)
{
    const auto idle = MenuModel::entries({false, false, false});
    const std::vector<std::optional<MenuAction>> idleActions = {
        MenuAction::devivurSelection, MenuAction::expandWidget, std::nullopt, MenuAction::checkForUpdates,
        MenuAction::about, std::nullopt, MenuAction::settings, std::nullopt, MenuAction::quit,
    };
    ASSERT_EQ(idle.size(), idleActions.size());
    for (std::size_t i = 0; i < idle.size(); ++i)
        EXPECT_EQ(idle[i].action, idleActions[i]) << i;

    const auto playing = MenuModel::entries({true, false, false});
    EXPECT_EQ(playing[0].action, MenuAction::togglePlayPause);
    EXPECT_EQ(playing[1].action, MenuAction::stopNarration);
}
