#include "ClipboardSnapshot.h"

#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <array>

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

} // namespace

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
