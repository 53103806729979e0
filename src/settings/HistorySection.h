#pragma once

// The saved narrations, newest first: replay or pause each, read its whole text, delete it, or clear all.

#include "settings/SectionPage.h"

#include <QUuid>

#include <optional>

namespace orvanta {

struct NarrationSession;

class HistorySection : public SectionPage {
    Q_OBJECT

public:
    explicit HistorySection(SettingsServices &services, QWidget *parent = nullptr);

    std::optional<QUuid> expandedSessionId() const { return m_expandedSessionId; }
    void toggleExpanded(const QUuid &id);
    void playOrPause(const QUuid &id);
    // Removes the row, its audio file and its stored record.
    void deleteSession(const NarrationSession &session);
    void clearAll();

    // "2 min. ago", "3 hr. ago", "5 days ago": the narration's time from now, abbreviated.
    static QString relativeTimeText(const QDateTime &timestamp, const QDateTime &now);

protected:
    void build(QVBoxLayout *column) override;

private:
    QWidget *row(const NarrationSession &session);
    bool isPlaying(const QUuid &id) const;

    std::optional<QUuid> m_expandedSessionId;
};

} // namespace orvanta
