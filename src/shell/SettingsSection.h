#pragma once

// The pages of the settings window, in sidebar order. The raw value is the page's title.

#include "narration/RawValueEnum.h"
#include "ui/Palette.h"

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace orvanta {

enum class SettingsSection { account = 0, voice, appearance, shortcuts, apiKeys, history, usage, about };

template <> struct RawValues<SettingsSection>
{
    static constexpr std::array<std::string_view, 8> strings{"Account",  "Voice",   "Appearance", "Shortcuts",
                                                             "API Keys", "History", "Usage",      "About"};
};

QString displayName(SettingsSection section);
std::optional<SettingsSection> settingsSectionFromRawValue(const QString &raw);
QList<SettingsSection> allSettingsSections();

// The sidebar's symbol name and accent colour of each page.
QString settingsSectionIcon(SettingsSection section);
SystemColor settingsSectionColor(SettingsSection section);

inline size_t qHash(SettingsSection section, size_t seed = 0)
{
    return qHash(rawValue(section), seed);
}

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::SettingsSection)
