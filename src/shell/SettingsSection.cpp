#include "shell/SettingsSection.h"

namespace orvanta {

QString displayName(SettingsSection section)
{
    return rawValue(section);
}

std::optional<SettingsSection> settingsSectionFromRawValue(const QString &raw)
{
    return fromRawValue<SettingsSection>(raw);
}

QList<SettingsSection> allSettingsSections()
{
    return allCases<SettingsSection>();
}

QString settingsSectionIcon(SettingsSection section)
{
    switch (section) {
    case SettingsSection::account:
        return QStringLiteral("person.circle.fill");
    case SettingsSection::voice:
        return QStringLiteral("waveform");
    case SettingsSection::appearance:
        return QStringLiteral("paintbrush.fill");
    case SettingsSection::shortcuts:
        return QStringLiteral("command");
    case SettingsSection::apiKeys:
        return QStringLiteral("key.fill");
    case SettingsSection::history:
        return QStringLiteral("clock.fill");
    case SettingsSection::usage:
        return QStringLiteral("chart.bar.fill");
    case SettingsSection::about:
        return QStringLiteral("info.circle.fill");
    }
    return {};
}

SystemColor settingsSectionColor(SettingsSection section)
{
    switch (section) {
    case SettingsSection::account:
        return SystemColor::green;
    case SettingsSection::voice:
        return SystemColor::purple;
    case SettingsSection::appearance:
        return SystemColor::pink;
    case SettingsSection::shortcuts:
    case SettingsSection::about:
        return SystemColor::gray;
    case SettingsSection::apiKeys:
    case SettingsSection::history:
        return SystemColor::blue;
    case SettingsSection::usage:
        return SystemColor::orange;
    }
    return SystemColor::gray;
}

} // namespace orvanta
