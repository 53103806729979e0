#pragma once

// A copy of everything the clipboard holds, every format with its bytes, to put back later.

#include "platform/capture/SystemSelection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QClipboard;

namespace orvanta {

class ClipboardSnapshot
{
public:
    // Copies every format the clipboard offers; formats that yield no data are left out. An empty
    // clipboard (Qt gives no data at all for it) gives an empty snapshot.
    // Only for a clipboard held in this process: Qt waits for another program's owner with the event
    // loop stalled (see fromTargets).
    static ClipboardSnapshot take(QClipboard &clipboard);
    // The formats of another program's clipboard, from everything its owner sent (X11 target names):
    // the text forms become the one plain text Qt offers in each of them again.
    static ClipboardSnapshot fromTargets(const SelectionTargets &targets);

    // Puts the formats back, in their order (this program then owns the clipboard); an empty
    // snapshot leaves the clipboard empty.
    void restore(QClipboard &clipboard) const;

    bool isEmpty() const { return m_formats.empty(); }
    QStringList formats() const;
    QByteArray data(const QString &format) const;

private:
    std::vector<std::pair<QString, QByteArray>> m_formats;
};

} // namespace orvanta
