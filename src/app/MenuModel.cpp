#include "app/MenuModel.h"

namespace orvanta {

std::vector<MenuEntry> MenuModel::entries(const MenuFlags &flags)
{
    std::vector<MenuEntry> list;
    // Playing wins over processing: a narration that plays may still be streaming in.
    if (flags.isPlaying || flags.isProcessing) {
        const bool generating = !flags.isPlaying && flags.isProcessing;
        list.push_back({MenuAction::togglePlayPause,
                        generating ? QStringLiteral("Generating...") : QStringLiteral("Pause Narration"),
                        {}, !generating});
        list.push_back({MenuAction::stopNarration, QStringLiteral("Stop Narration"), {}, true});
    } else {
        list.push_back({MenuAction::devivurSelection, QStringLiteral("Devivur Selection"), devivurKey(), true});
        if (!flags.isExpanded)
            list.push_back({MenuAction::expandWidget, QStringLiteral("Expand Widget"), {}, true});
    }
    list.push_back({});
    list.push_back({MenuAction::checkForUpdates, QStringLiteral("Check for Updates..."), {}, true});
    list.push_back({MenuAction::about, QStringLiteral("About Orvanta"), {}, true});
    list.push_back({});
    list.push_back({MenuAction::settings, QStringLiteral("Settings..."), settingsKey(), true});
    list.push_back({});
    list.push_back({MenuAction::quit, QStringLiteral("Quit Orvanta"), quitKey(), true});
    return list;
}

QString MenuModel::iconName(const MenuFlags &flags)
{
    return flags.isPlaying ? QStringLiteral("waveform.circle.fill") : QStringLiteral("waveform");
}

} // namespace orvanta
