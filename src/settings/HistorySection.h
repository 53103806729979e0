#pragma once

// The saved narrations, newest first: replay or pause each, read its whole text, delete it, or clear all.

#include "settings/SectionPage.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <optional>

class QSpacerItem;

namespace orvanta {

class Animator;
struct NarrationSession;

class HistorySection : public SectionPage {
    Q_OBJECT

public:
    // Expanding or collapsing a row, and a deleted row leaving the list, take this long.
    static constexpr std::chrono::milliseconds kRowMotionDuration { 200 };

    explicit HistorySection(SettingsServices &services, QWidget *parent = nullptr);

    std::optional<QUuid> expandedSessionId() const { return m_expandedSessionId; }
    void toggleExpanded(const QUuid &id);
    void playOrPause(const QUuid &id);
    // Removes the row, its audio file and its stored record.
    void deleteSession(const NarrationSession &session);
    void clearAll();

    // "2 min. ago", "3 hr. ago", "5 days ago": the narration's time from now, abbreviated.
    static QString relativeTimeText(const QDateTime &timestamp, const QDateTime &now);

    // While a row grows, shrinks or a deleted one leaves, for tests: whether something still moves.
    bool isAnimating() const;
    // The row's card as it is laid out now, or null.
    QWidget *rowCard(const QUuid &id) const { return m_rows.value(id); }

protected:
    void build(QVBoxLayout *column) override;

private:
    class LeavingRow;
    struct HeightMotion {
        int from = 0;
        int to = 0;
    };
    struct Removal {
        QPixmap look;
        int index = 0;
        int height = 0;
    };

    QWidget *row(const NarrationSession &session);
    bool isPlaying(const QUuid &id) const;
    void applyMotion();
    void finishExpansion();
    void finishRemoval();

    std::optional<QUuid> m_expandedSessionId;
    Animator *m_animator;
    QVBoxLayout *m_column = nullptr;
    QHash<QUuid, QPointer<QWidget>> m_rows;
    QHash<QUuid, HeightMotion> m_heightMotions;
    std::optional<Removal> m_removal;
    QSpacerItem *m_removalSpace = nullptr;
    LeavingRow *m_leavingRow;
};

} // namespace orvanta
