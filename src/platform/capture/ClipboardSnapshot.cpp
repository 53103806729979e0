#include "ClipboardSnapshot.h"

#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <optional>

namespace orvanta {

namespace {

// Targets of the X selection protocol itself, which Qt lists among an X owner's formats: they are
// answered by whoever owns the clipboard, and asking an owner for them as data can stall.
bool isSelectionProtocolTarget(const QString &format)
{
    static const std::array<QLatin1String, 8> targets = {
        QLatin1String("TARGETS"), QLatin1String("MULTIPLE"),         QLatin1String("TIMESTAMP"),
        QLatin1String("DELETE"),  QLatin1String("INSERT_SELECTION"), QLatin1String("INSERT_PROPERTY"),
        QLatin1String("SAVE_TARGETS"), QLatin1String("INCR")};
    return std::find(targets.begin(), targets.end(), format) != targets.end();
}

// The X11 text targets, by preference: Qt offers the saved plain text in each of them again.
enum class TextForm { utf8, latin1, other };
std::optional<TextForm> textForm(const QByteArray &target)
{
    const QByteArray name = target.toLower();
    if (name == "utf8_string" || name == "text/plain;charset=utf-8")
        return TextForm::utf8;
    if (name == "string")
        return TextForm::latin1;
    if (name == "text/plain" || name == "text" || name == "compound_text")
        return TextForm::other;
    return std::nullopt;
}

} // namespace

ClipboardSnapshot ClipboardSnapshot::fromTargets(const SelectionTargets &targets)
{
    ClipboardSnapshot snapshot;
    std::optional<std::size_t> textAt;
    std::optional<TextForm> bestForm;
    QByteArray text;
    for (const auto &[target, bytes] : targets) {
        const std::optional<TextForm> form = textForm(target);
        if (!form) {
            snapshot.m_formats.emplace_back(QString::fromLatin1(target), bytes);
            continue;
        }
        if (!textAt) {
            textAt = snapshot.m_formats.size();
            snapshot.m_formats.emplace_back(QStringLiteral("text/plain"), QByteArray());
        }
        if (bestForm && *bestForm <= *form)
            continue;
        bestForm = form;
        text = *form == TextForm::latin1 ? QString::fromLatin1(bytes).toUtf8() : bytes;
    }
    if (textAt)
        snapshot.m_formats[*textAt].second = text;
    return snapshot;
}

ClipboardSnapshot ClipboardSnapshot::take(QClipboard &clipboard)
{
    ClipboardSnapshot snapshot;
    const QMimeData *data = clipboard.mimeData(QClipboard::Clipboard);
    if (!data)
        return snapshot;
    for (const QString &format : data->formats()) {
        if (isSelectionProtocolTarget(format))
            continue;
        QByteArray bytes = data->data(format);
        if (bytes.isNull())
            continue;
        snapshot.m_formats.emplace_back(format, std::move(bytes));
    }
    return snapshot;
}

void ClipboardSnapshot::restore(QClipboard &clipboard) const
{
    if (m_formats.empty()) {
        clipboard.clear(QClipboard::Clipboard);
        return;
    }
    auto *copy = new QMimeData;
    for (const auto &[format, bytes] : m_formats)
        copy->setData(format, bytes);
    clipboard.setMimeData(copy, QClipboard::Clipboard);
}

QStringList ClipboardSnapshot::formats() const
{
    QStringList out;
    for (const auto &entry : m_formats)
        out << entry.first;
    return out;
}

QByteArray ClipboardSnapshot::data(const QString &format) const
{
    for (const auto &[f, bytes] : m_formats)
        if (f == format)
            return bytes;
    return {};
}

} // namespace orvanta
