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
#include "ui/Animator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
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

const QString kExpansion = QStringLiteral("expansion");
const QString kRemoval = QStringLiteral("removal");

} // namespace

// The deleted row's last look, fading where it was while the rows below close the gap.
class HistorySection::LeavingRow : public QWidget {
public:
    explicit LeavingRow(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    QPixmap look;
    double opacity = 1.0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, look);
    }
};

HistorySection::HistorySection(SettingsServices &services, QWidget *parent)
    : SectionPage(services, parent), m_animator(new Animator(services.clock, services.scheduler, this)),
      m_leavingRow(new LeavingRow(this))
{
    m_animator->setValue(kExpansion, 1);
    m_animator->setValue(kRemoval, 1);
    connect(m_animator, &Animator::frame, this, &HistorySection::applyMotion);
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
    // The row that opens and the one that closes change height; each keeps its old one to start from.
    QHash<QUuid, QSize> before;
    for (const std::optional<QUuid> &changed : { m_expandedSessionId, std::optional<QUuid>(id) }) {
        if (changed && m_rows.value(*changed))
            before.insert(*changed, m_rows.value(*changed)->size());
    }
    m_expandedSessionId = m_expandedSessionId == id ? std::nullopt : std::optional<QUuid>(id);
    finishExpansion();
    rebuild();
    if (!isVisible())
        return;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QWidget *card = m_rows.value(it.key());
        if (!card)
            continue;
        // The new card is not laid out yet: it will have the old one's width.
        const int to = card->heightForWidth(it.value().width());
        if (to > 0 && to != it.value().height())
            m_heightMotions.insert(it.key(), HeightMotion { it.value().height(), to });
    }
    m_animator->setValue(kExpansion, 0);
    m_animator->animateTo(kExpansion, 1, Animation::easeInOut(kRowMotionDuration), [this] { finishExpansion(); });
}

bool HistorySection::isAnimating() const
{
    return m_animator->isAnimating();
}

void HistorySection::applyMotion()
{
    const double expansion = m_animator->value(kExpansion);
    for (auto it = m_heightMotions.cbegin(); it != m_heightMotions.cend(); ++it) {
        if (QWidget *card = m_rows.value(it.key()))
            card->setFixedHeight(qRound(it->from + (it->to - it->from) * expansion));
    }

    if (!m_removal || !m_removalSpace || !m_column)
        return;
    // The gap closes from the row and the spacing below it to nothing.
    const double removal = m_animator->value(kRemoval);
    const int gap = qRound((m_removal->height + kCardSpacing) * (1.0 - removal));
    m_removalSpace->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_column->invalidate();
    m_column->activate();
    const QRect space = m_removalSpace->geometry();
    m_leavingRow->look = m_removal->look;
    m_leavingRow->opacity = 1.0 - removal;
    m_leavingRow->setGeometry(space.x(), space.y(), m_removal->look.deviceIndependentSize().toSize().width(),
        std::min(m_removal->height, gap));
    m_leavingRow->raise();
    m_leavingRow->show();
    m_leavingRow->update();
}

void HistorySection::finishExpansion()
{
    for (auto it = m_heightMotions.cbegin(); it != m_heightMotions.cend(); ++it) {
        if (QWidget *card = m_rows.value(it.key())) {
            card->setMinimumHeight(0);
            card->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
    m_heightMotions.clear();
}

void HistorySection::finishRemoval()
{
    m_removal.reset();
    m_leavingRow->hide();
    m_leavingRow->look = QPixmap();
    if (m_removalSpace && m_column) {
        m_column->removeItem(m_removalSpace);
        delete std::exchange(m_removalSpace, nullptr);
        m_column->invalidate();
    }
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
    const QList<NarrationSession> &sessions = m_services.history.sessions();
    const qsizetype index = std::find_if(sessions.cbegin(), sessions.cend(),
                                [&](const NarrationSession &s) { return s.id == session.id; })
        - sessions.cbegin();
    QWidget *card = m_rows.value(session.id);
    // The last row goes without a motion: the empty list's card takes its place.
    finishRemoval();
    if (isVisible() && card && index < sessions.size() && sessions.size() > 1) {
        m_removal = Removal { card->grab(), int(index), card->height() };
        m_animator->setValue(kRemoval, 0);
    }
    QList<NarrationSession> remaining = m_services.history.sessions();
    remaining.removeIf([&](const NarrationSession &s) { return s.id == session.id; });
    m_services.history.setSessions(remaining);
    m_services.history.deleteAudioFile(session);
    m_services.history.save();
    if (m_removal)
        m_animator->animateTo(kRemoval, 1, Animation::easeInOut(kRowMotionDuration), [this] { finishRemoval(); });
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
    m_column = column;
    m_rows.clear();
    // Taken with the rest of the column by the rebuild.
    m_removalSpace = nullptr;
    const QList<NarrationSession> &sessions = m_services.history.sessions();
    if (sessions.isEmpty()) {
        m_removal.reset();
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
    const auto addRemovalSpace = [&] {
        const double removal = m_animator->value(kRemoval);
        const int gap = qRound((m_removal->height + kCardSpacing) * (1.0 - removal));
        m_removalSpace = new QSpacerItem(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        column->addSpacerItem(m_removalSpace);
    };
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        if (m_removal && m_removal->index == i)
            addRemovalSpace();
        QWidget *card = row(sessions[i]);
        m_rows.insert(sessions[i].id, card);
        // A rebuild while a row changes height keeps it where its motion is.
        if (const auto motion = m_heightMotions.constFind(sessions[i].id); motion != m_heightMotions.cend())
            card->setFixedHeight(qRound(motion->from + (motion->to - motion->from) * m_animator->value(kExpansion)));
        column->addWidget(card);
    }
    if (m_removal && m_removal->index >= sessions.size())
        addRemovalSpace();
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
