#include "GnomeKeybindings.h"

#include <gio/gio.h>

#include <memory>

namespace orvanta {

const char GnomeKeybindings::kMediaKeysSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
const char GnomeKeybindings::kCustomKeybindingSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";

namespace {

// GNOME's own binding lists; a schema a version does not ship is passed over.
constexpr const char *kDesktopBindingSchemas[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
};
constexpr char kCustomKeybindingsKey[] = "custom-keybindings";

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, ObjectUnref>;

struct SchemaUnref {
    void operator()(GSettingsSchema *schema) const { g_settings_schema_unref(schema); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaUnref>;

Schema lookup(const char *id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    return Schema(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

// Never g_settings_new() on a schema that is not there: gio aborts the process.
Settings open(const char *id, const QString &path = {})
{
    const Schema schema = lookup(id);
    if (!schema)
        return nullptr;
    const QByteArray location = path.toUtf8();
    return Settings(g_settings_new_full(schema.get(), nullptr, path.isEmpty() ? nullptr : location.constData()));
}

QStringList strings(GSettings *settings, const char *key)
{
    QStringList out;
    gchar **values = g_settings_get_strv(settings, key);
    for (gchar **v = values; v && *v; ++v)
        out << QString::fromUtf8(*v);
    g_strfreev(values);
    return out;
}

QString string(GSettings *settings, const char *key)
{
    gchar *value = g_settings_get_string(settings, key);
    const QString out = QString::fromUtf8(value);
    g_free(value);
    return out;
}

} // namespace

bool GnomeKeybindings::isAvailable()
{
    return lookup(kMediaKeysSchema) && lookup(kCustomKeybindingSchema);
}

QStringList GnomeKeybindings::customKeybindings() const
{
    const Settings settings = open(kMediaKeysSchema);
    return settings ? strings(settings.get(), kCustomKeybindingsKey) : QStringList {};
}

void GnomeKeybindings::setCustomKeybindings(const QStringList &paths)
{
    const Settings settings = open(kMediaKeysSchema);
    if (!settings)
        return;
    std::vector<QByteArray> bytes;
    std::vector<const gchar *> values;
    for (const QString &path : paths)
        bytes.push_back(path.toUtf8());
    for (const QByteArray &b : bytes)
        values.push_back(b.constData());
    values.push_back(nullptr);
    g_settings_set_strv(settings.get(), kCustomKeybindingsKey, values.data());
}

void GnomeKeybindings::writeCustomKeybinding(
    const QString &path, const QString &name, const QString &command, const QString &binding)
{
    const Settings settings = open(kCustomKeybindingSchema, path);
    if (!settings)
        return;
    // Several keys at once, so gsd-media-keys never sees a binding with the previous command.
    g_settings_delay(settings.get());
    g_settings_set_string(settings.get(), "name", name.toUtf8().constData());
    g_settings_set_string(settings.get(), "command", command.toUtf8().constData());
    g_settings_set_string(settings.get(), "binding", binding.toUtf8().constData());
    g_settings_apply(settings.get());
}

QString GnomeKeybindings::customKeybindingBinding(const QString &path) const
{
    const Settings settings = open(kCustomKeybindingSchema, path);
    return settings ? string(settings.get(), "binding") : QString();
}

QString GnomeKeybindings::customKeybindingCommand(const QString &path) const
{
    const Settings settings = open(kCustomKeybindingSchema, path);
    return settings ? string(settings.get(), "command") : QString();
}

void GnomeKeybindings::resetCustomKeybinding(const QString &path)
{
    const Settings settings = open(kCustomKeybindingSchema, path);
    if (!settings)
        return;
    g_settings_delay(settings.get());
    for (const char *key : { "name", "command", "binding" })
        g_settings_reset(settings.get(), key);
    g_settings_apply(settings.get());
}

QStringList GnomeKeybindings::desktopAccelerators() const
{
    QStringList out;
    for (const char *id : kDesktopBindingSchemas) {
        const Schema schema = lookup(id);
        const Settings settings = open(id);
        if (!schema || !settings)
            continue;
        gchar **keys = g_settings_schema_list_keys(schema.get());
        for (gchar **key = keys; key && *key; ++key) {
            GVariant *value = g_settings_get_value(settings.get(), *key);
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
                gsize n = 0;
                const gchar **items = g_variant_get_strv(value, &n);
                for (gsize i = 0; i < n; ++i)
                    if (items[i][0] != '\0')
                        out << QString::fromUtf8(items[i]);
                g_free(items);
            } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
                // Older media-keys keys hold one accelerator as a string.
                const gchar *item = g_variant_get_string(value, nullptr);
                if (item[0] != '\0' && item[0] == '<')
                    out << QString::fromUtf8(item);
            }
            g_variant_unref(value);
        }
        g_strfreev(keys);
    }
    return out;
}

void GnomeKeybindings::sync()
{
    g_settings_sync();
}

} // namespace orvanta
