#include "settings/HistorySection.h"

#include "narration/HistoryManager.h"
#include "narration/SpeechManager.h"
#include "platform/clock/Clock.h"
#include "settings/FilledButton.h"
#include "settings/HistoryText.h"
#include "settings/SettingsButtons.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orvanta {

using namespace settings;

namespace {

// A history row's card: a click outside its buttons toggles the full text.
class RowCard : public SettingsCard {
public:
    RowCard(QLayout *content, std::function<void()> onTap) : SettingsCard(content), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

HistorySection::HistorySection(SettingsServices &services, QWidget *parent) : SectionPage(services, parent)
{
    connect(&services.history, &HistoryManager::sessionsChanged, this, &HistorySection::rebuild);
    connect(&services.speech, &SpeechManager::currentPlayingSessionIdChanged, this, &HistorySection::rebuild);
    connect(&services.speech, &SpeechManager::isPlayingChanged, this, &HistorySection::rebuild);
    rebuild();
}

bool HistorySection::isPlaying(const QUuid &id) const
{
    return m_services.speech.currentPlayingSessionId() == id && m_services.speech.isPlaying();
}

void HistorySection::toggleExpanded(const QUuid &id)
{
    m_expandedSessionId = m_expandedSessionId == id ? std::nullopt : std::optional<QUuid>(id);
    rebuild();
}

void HistorySection::playOrPause(const QUuid &id)
{
    if (isPlaying(id))
        m_services.speech.togglePlayPause();
    else
        m_services.speech.playHistorySession(id);
}

void HistorySection::deleteSession(const NarrationSession &session)
{
    if (m_expandedSessionId == session.id)
        m_expandedSessionId.reset();
    QList<NarrationSession> remaining = m_services.history.sessions();
    remaining.removeIf([&](const NarrationSession &s) { return s.id == session.id; });
    m_services.history.setSessions(remaining);
    m_services.history.deleteAudioFile(session);
    m_services.history.save();
}

void HistorySection::clearAll()
{
    m_services.history.clearAll();
}

QString HistorySection::relativeTimeText(const QDateTime &timestamp, const QDateTime &now)
{
    const qint64 seconds = timestamp.secsTo(now);
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    static constexpr Unit units[] = {
        { 365 * 86400, "yr.", "yr." },
        { 30 * 86400, "mo.", "mo." },
        { 7 * 86400, "wk.", "wk." },
        { 86400, "day", "days" },
        { 3600, "hr.", "hr." },
        { 60, "min.", "min." },
        { 1, "sec.", "sec." },
    };
    for (const Unit &unit : units) {
        if (magnitude >= unit.seconds || unit.seconds == 1) {
            const qint64 n = magnitude / unit.seconds;
            const QString amount = QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? unit.one : unit.many));
            return seconds < 0 ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
        }
    }
    return QString();
}

void HistorySection::build(QVBoxLayout *column)
{
    const QList<NarrationSession> &sessions = m_services.history.sessions();
    if (sessions.isEmpty()) {
        auto *content = vstack(12);
        content->setContentsMargins(0, 20, 0, 20);
        content->addWidget(symbol(QStringLiteral("clock"), 28, toneColor(Tone::tertiary)), 0, Qt::AlignHCenter);
        content->addWidget(
            label(QStringLiteral("No narrations yet"), 13, QFont::Medium, Tone::secondary), 0, Qt::AlignHCenter);
        auto *note = label(QStringLiteral("Your recent narrations will appear here for easy replay."), 11,
            QFont::Normal, Tone::tertiary);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        content->addWidget(note);
        auto *outer = vstack(0);
        outer->addLayout(content);
        column->addWidget(new SettingsCard(outer));
        return;
    }
    auto *header = hstack(8);
    header->addStretch();
    auto *clear = textButton(QStringLiteral("Clear All"), 11, QFont::Medium, toneColor(Tone::secondary));
    connect(clear, &QAbstractButton::clicked, this, &HistorySection::clearAll);
    header->addWidget(clear);
    column->addWidget(wrap(header));
    for (const NarrationSession &session : sessions)
        column->addWidget(row(session));
}

QWidget *HistorySection::row(const NarrationSession &session)
{
    const bool expanded = m_expandedSessionId == session.id;
    const bool playing = isPlaying(session.id);
    const QUuid id = session.id;

    auto *line = hstack(12);
    line->setAlignment(Qt::AlignTop);
    auto *play = new FilledButton;
    play->addContent(symbol(playing ? QStringLiteral("pause.circle.fill") : QStringLiteral("play.circle.fill"), 32,
        playing ? system(SystemColor::orange) : system(SystemColor::blue)));
    play->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    connect(play, &QAbstractButton::clicked, this, [this, id] { playOrPause(id); });
    line->addWidget(play, 0, Qt::AlignTop);

    auto *texts = vstack(4);
    QLabel *text = nullptr;
    if (expanded) {
        text = label(historyCleanedText(session.text), 12, QFont::Normal, Palette::white(0.85 * 0.9));
        QFont italic = text->font();
        italic.setItalic(true);
        text->setFont(italic);
    } else {
        // At most two lines of the preview; the rest is cut off.
        text = label(historyPreviewText(session.text), 12, QFont::Normal, Tone::primary);
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2);
    }
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("historyText"));
    // Wrapped text is as tall as its width needs; setting a policy must keep that.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    text->setMinimumWidth(1);
    texts->addWidget(text);
    auto *details = hstack(8);
    const QColor detail = toneColor(Tone::tertiary);
    auto symbolLabel = [&](const QString &name, const QString &text) {
        auto *pair = hstack(3);
        pair->addWidget(symbol(name, 10, detail));
        pair->addWidget(label(text, 10, QFont::Normal, detail));
        details->addLayout(pair);
    };
    symbolLabel(QStringLiteral("waveform"), capitalizedWords(session.voice));
    symbolLabel(QStringLiteral("clock"), session.formattedDuration());
    details->addWidget(label(QStringLiteral("\u2022"), 10, QFont::Normal, detail));
    details->addWidget(label(relativeTimeText(session.timestamp, m_services.clock.now()), 10, QFont::Normal, detail));
    details->addStretch();
    texts->addLayout(details);
    line->addLayout(texts, 1);

    auto *remove = new FilledButton;
    remove->addContent(symbol(QStringLiteral("trash"), 12, toneColor(Tone::secondary)));
    remove->setFixedSize(24, 24);
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setAccessibleName(QStringLiteral("Delete"));
    connect(remove, &QAbstractButton::clicked, this, [this, session] { deleteSession(session); });
    line->addWidget(remove, 0, Qt::AlignTop);

    auto *content = vstack(0);
    content->addLayout(line);
    auto *card = new RowCard(content, [this, id] { toggleExpanded(id); });
    card->setObjectName(session.idString());
    return card;
}

} // namespace orvanta
