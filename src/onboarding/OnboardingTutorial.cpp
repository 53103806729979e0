#include "onboarding/OnboardingTutorial.h"

#include "shell/HotkeyManager.h"
#include "narration/SpeechManager.h"
#include "narration/WidgetAppearance.h"
#include "narration/WidgetTheme.h"
#include "onboarding/CapsuleButton.h"
#include "onboarding/ChoiceTile.h"
#include "ui/GlowingIcon.h"
#include "onboarding/GradientBar.h"
#include "onboarding/OnboardingLook.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/RoundedPanel.h"
#include "onboarding/SelectableTextView.h"
#include "onboarding/SymbolView.h"
#include "ui/FlowLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvanta {

using namespace onboarding;

namespace {

constexpr int kIntroSpacing = 24;
constexpr int kPhaseSpacing = 20;
constexpr int kTryItHeaderSpacing = 12;
constexpr int kHeaderSpacing = 8;
constexpr int kSampleHeight = 44;
constexpr int kPanelPadding = 16;
// The look phase holds two panels and a grid: with the other phases' spacing and padding it would not
// fit the window's fixed height, so it sits a little closer.
constexpr int kLookSpacing = 12;
constexpr int kLookPanelPadding = 12;
constexpr int kKeysPadding = 20;
constexpr double kChipFill = 0.08;
constexpr double kSwatchFill = 0.05;
constexpr double kSelectedSwatchFill = 0.3;
constexpr double kSelectedStar = 0.9;
constexpr double kCaptionOpacity = 0.7;

struct StyleCardText {
    WidgetAppearance appearance;
    const char *symbol;
    const char *title;
    const char *caption;
};
const StyleCardText kStyleCards[] = {
    { WidgetAppearance::Dark, "moon.fill", "Dark", "Best for light backgrounds" },
    { WidgetAppearance::Light, "sun.max.fill", "Light", "Best for dark backgrounds" },
};

QString capitalised(const QString &voice)
{
    QString out = voice.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

RoundedPanel *paddedPanel(QWidget *parent, int padding, QLayout *content)
{
    auto *panel = tutorialPanel(parent);
    content->setContentsMargins(padding, padding, padding, padding);
    panel->setLayout(content);
    return panel;
}

ChoiceTile::Look chipLook(const QColor &fill)
{
    return ChoiceTile::Look { fill, Qt::transparent, 0 };
}

} // namespace

const QString &OnboardingTutorial::sampleText()
{
    static const QString text = QStringLiteral("Welcome to Orvanta. You just made this text talk.");
    return text;
}

const QStringList &OnboardingTutorial::recommendedVoices()
{
    static const QStringList voices = { QStringLiteral("marin"), QStringLiteral("cedar") };
    return voices;
}

OnboardingTutorial::OnboardingTutorial(
    OnboardingViewModel &viewModel, HotkeyManager &hotkeyManager, Clock &clock, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_speech(viewModel.speechManager()), m_hotkeys(hotkeyManager),
      m_clock(clock), m_scheduler(scheduler)
{
    auto *column = centredColumn(this, 0);
    m_phases = { buildIntro(), buildTryIt(), buildVoice(), buildAppearance(), buildShortcut() };
    for (QWidget *phase : m_phases)
        column->addWidget(phase);
    setPhase(kFirstPhase);
    refresh();
}

void OnboardingTutorial::setPhase(int phase)
{
    const bool changed = phase != m_phase;
    if (changed && m_phase != 0)
        Q_EMIT phaseAboutToChange(phase);
    m_phase = phase;
    for (int i = 0; i < m_phases.size(); ++i)
        m_phases[i]->setVisible(i + kFirstPhase == phase);
    if (changed)
        Q_EMIT phaseChanged(phase);
}

void OnboardingTutorial::toPricing()
{
    m_viewModel.setCurrentStep(OnboardingStep::pricing);
}

QWidget *OnboardingTutorial::buildIntro()
{
    auto *page = new QWidget(this);
    auto *column = centredColumn(page, kIntroSpacing);
    addCentred(column, glowingIcon(Palette::system(SystemColor::blue), QStringLiteral("waveform.and.mic"), 48, page));
    auto *texts = new QWidget(page);
    auto *textColumn = centredColumn(texts, 12);
    textColumn->addWidget(label(QStringLiteral("Orvanta works everywhere"), styleFont(TextStyle::title2, QFont::Bold),
        Palette::white(), texts));
    textColumn->addWidget(label(QStringLiteral("Highlight any text, press a hotkey, and listen."),
        styleFont(TextStyle::body), Palette::secondary(), texts));
    column->addWidget(texts);
    auto *next = primaryButton(QStringLiteral("Let's try it"), Palette::system(SystemColor::blue), page);
    next->setObjectName(QStringLiteral("letsTryItButton"));
    connect(next, &QAbstractButton::clicked, this, [this] { setPhase(2); });
    addCentred(column, next);
    auto *skip = secondaryButton(QStringLiteral("Skip tutorial"), page);
    skip->setObjectName(QStringLiteral("skipTutorialButton"));
    connect(skip, &QAbstractButton::clicked, this, &OnboardingTutorial::toPricing);
    addCentred(column, skip);
    return page;
}

QWidget *OnboardingTutorial::buildTryIt()
{
    auto *page = new QWidget(this);
    auto *column = centredColumn(page, kPhaseSpacing);

    auto *header = new QWidget(page);
    auto *headerColumn = centredColumn(header, kTryItHeaderSpacing);
    headerColumn->addWidget(
        label(QStringLiteral("Try it now"), styleFont(TextStyle::title3, QFont::DemiBold), Palette::white(), header));
    m_tryItSubtitle = label(QString(), styleFont(TextStyle::body), Palette::secondary(), header);
    headerColumn->addWidget(m_tryItSubtitle);
    column->addWidget(header);

    auto *box = new QVBoxLayout;
    m_sampleField = new SelectableTextView(sampleText());
    m_sampleField->setObjectName(QStringLiteral("sampleText"));
    m_sampleField->setFixedHeight(kSampleHeight);
    box->addWidget(m_sampleField);
    column->addWidget(paddedPanel(page, kPanelPadding, box));

    auto *status = new QWidget(page);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    m_statusSymbol
        = new SymbolView(QStringLiteral("hand.point.up.left.fill"), 13, Palette::system(SystemColor::blue), status);
    m_statusText = label(QString(), styleFont(TextStyle::caption), Palette::secondary(), status, false);
    statusRow->addWidget(m_statusSymbol);
    statusRow->addWidget(m_statusText);
    addCentred(column, status);

    m_tryItNext = primaryButton(QStringLiteral("Next"), Palette::system(SystemColor::blue), page);
    m_tryItNext->setObjectName(QStringLiteral("tryItNextButton"));
    connect(m_tryItNext, &QAbstractButton::clicked, this, [this] { setPhase(3); });
    addCentred(column, m_tryItNext);
    auto *skip = secondaryButton(QStringLiteral("Skip"), page);
    skip->setObjectName(QStringLiteral("skipTryItButton"));
    connect(skip, &QAbstractButton::clicked, this, &OnboardingTutorial::toPricing);
    addCentred(column, skip);
    return page;
}

ChoiceTile *OnboardingTutorial::voiceChip(const QString &voice)
{
    auto *tile = new ChoiceTile(8, chipLook(Palette::white(kChipFill)), chipLook(Palette::system(SystemColor::blue)));
    tile->setObjectName(QStringLiteral("voiceChip_") + voice);
    tile->setAccessibleName(capitalised(voice));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    auto *name = label(capitalised(voice), styleFont(12, QFont::Medium), Palette::secondary(), tile, false);
    row->addWidget(name);
    tile->addContent(name);
    SymbolView *star = nullptr;
    if (recommendedVoices().contains(voice)) {
        star = new SymbolView(QStringLiteral("star.fill"), 8, Palette::system(SystemColor::yellow), tile);
        tile->setAccessibleDescription(QStringLiteral("Recommended"));
        row->addWidget(star);
    }
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(tile, &QAbstractButton::clicked, this, [this, voice] { chooseVoice(voice); });
    m_voiceChips.insert(voice, VoiceChip { tile, name, star });
    return tile;
}

void OnboardingTutorial::chooseVoice(const QString &voice)
{
    const QString previous = m_speech.selectedVoice();
    m_speech.setSelectedVoice(voice);
    if (previous != voice)
        m_speech.previewVoice(voice);
}

QWidget *OnboardingTutorial::buildVoice()
{
    auto *page = new QWidget(this);
    auto *column = centredColumn(page, kPhaseSpacing);
    column->addWidget(phaseHeader(QStringLiteral("Choose your voice"),
        QStringLiteral("Pick a voice that sounds right to you"), kHeaderSpacing, page));
    auto *flow = new FlowLayout(6);
    for (const QString &voice : SpeechManager::availableVoices())
        flow->addWidget(voiceChip(voice));
    column->addWidget(paddedPanel(page, kPanelPadding, flow));

    auto *next = primaryButton(QStringLiteral("Next"), Palette::system(SystemColor::blue), page);
    next->setObjectName(QStringLiteral("voiceNextButton"));
    connect(next, &QAbstractButton::clicked, this, [this] { setPhase(4); });
    addCentred(column, next);
    auto *skip = secondaryButton(QStringLiteral("Skip"), page);
    skip->setObjectName(QStringLiteral("skipVoiceButton"));
    connect(skip, &QAbstractButton::clicked, this, &OnboardingTutorial::toPricing);
    addCentred(column, skip);
    return page;
}

QWidget *OnboardingTutorial::buildAppearance()
{
    auto *page = new QWidget(this);
    auto *column = centredColumn(page, kLookSpacing);
    column->addWidget(phaseHeader(
        QStringLiteral("Pick a theme"), QStringLiteral("Customize the widget's appearance"), kHeaderSpacing, page));

    auto *styles = new QVBoxLayout;
    styles->setSpacing(10);
    styles->addWidget(label(QStringLiteral("Widget Style"), styleFont(TextStyle::subheadline), Palette::secondary(),
        nullptr, false, Qt::AlignLeft));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(8);
    for (const StyleCardText &text : kStyleCards) {
        auto *tile
            = new ChoiceTile(10, chipLook(Palette::white(kChipFill)), chipLook(Palette::system(SystemColor::blue)));
        tile->setObjectName(QStringLiteral("styleCard_") + rawValue(text.appearance));
        tile->setAccessibleName(QString::fromLatin1(text.title));
        tile->setAccessibleDescription(QString::fromLatin1(text.caption));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(6);
        auto *symbol = new SymbolView(QString::fromLatin1(text.symbol), 12, Palette::secondary(), tile);
        row->addWidget(symbol);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = label(QString::fromLatin1(text.title), styleFont(12, QFont::Medium), Palette::secondary(), tile,
            false, Qt::AlignLeft);
        auto *caption
            = label(QString::fromLatin1(text.caption), styleFont(10), Palette::secondary(), tile, false, Qt::AlignLeft);
        tile->addContent(title);
        tile->addContent(caption);
        texts->addWidget(title);
        texts->addWidget(caption);
        row->addLayout(texts);
        tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const WidgetAppearance appearance = text.appearance;
        connect(
            tile, &QAbstractButton::clicked, this, [this, appearance] { m_speech.setWidgetAppearance(appearance); });
        cards->addWidget(tile);
        m_styleCards.append(StyleCard { tile, symbol, title, caption });
    }
    cards->addStretch();
    styles->addLayout(cards);
    column->addWidget(paddedPanel(page, kLookPanelPadding, styles));

    auto *themes = new QVBoxLayout;
    themes->setSpacing(10);
    themes->addWidget(label(QStringLiteral("Accent Theme"), styleFont(TextStyle::subheadline), Palette::secondary(),
        nullptr, false, Qt::AlignLeft));
    m_swatchGrid = new QGridLayout;
    m_swatchGrid->setHorizontalSpacing(kSwatchSpacing);
    m_swatchGrid->setVerticalSpacing(kSwatchSpacing);
    const QColor blue = Palette::system(SystemColor::blue);
    for (const WidgetTheme theme : allCases<WidgetTheme>()) {
        auto *tile = new ChoiceTile(10, ChoiceTile::Look { Palette::white(kSwatchFill), Qt::transparent, 2 },
            ChoiceTile::Look { Palette::withOpacity(blue, kSelectedSwatchFill), blue, 2 });
        tile->setObjectName(QStringLiteral("themeSwatch_") + rawValue(theme));
        tile->setAccessibleName(rawValue(theme));
        auto *swatch = new QVBoxLayout(tile);
        swatch->setContentsMargins(10, 10, 10, 10);
        swatch->setSpacing(6);
        auto *bar = new GradientBar(colors(theme), 24, 6, tile);
        auto *name = label(rawValue(theme), styleFont(11, QFont::Medium), Palette::primary(), tile, false);
        tile->addContent(name);
        swatch->addWidget(bar);
        swatch->addWidget(name);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(tile, &QAbstractButton::clicked, this, [this, theme] { m_speech.setWidgetTheme(theme); });
        m_swatches.append(tile);
    }
    themes->addLayout(m_swatchGrid);
    column->addWidget(paddedPanel(page, kLookPanelPadding, themes));

    auto *hint = new QWidget(page);
    auto *hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(6);
    hintRow->addWidget(new SymbolView(QStringLiteral("arrow.up.right"), 10, Palette::tertiary(), hint));
    hintRow->addWidget(label(QStringLiteral("See your changes on the floating widget"), styleFont(TextStyle::caption),
        Palette::tertiary(), hint, false));
    addCentred(column, hint);

    auto *next = primaryButton(QStringLiteral("Next"), blue, page);
    next->setObjectName(QStringLiteral("appearanceNextButton"));
    connect(next, &QAbstractButton::clicked, this, [this] { setPhase(5); });
    addCentred(column, next);
    auto *skip = secondaryButton(QStringLiteral("Skip"), page);
    skip->setObjectName(QStringLiteral("skipAppearanceButton"));
    connect(skip, &QAbstractButton::clicked, this, &OnboardingTutorial::toPricing);
    addCentred(column, skip);
    layOutSwatches();
    return page;
}

QWidget *OnboardingTutorial::buildShortcut()
{
    auto *page = new QWidget(this);
    auto *column = centredColumn(page, kPhaseSpacing);
    column->addWidget(phaseHeader(QStringLiteral("Your shortcut"),
        QStringLiteral("Use this keyboard shortcut to devivur selected text anywhere"), kHeaderSpacing, page));
    auto *keys = new QVBoxLayout;
    keys->setSpacing(16);
    m_keycapRow = new QWidget;
    auto *row = new QHBoxLayout(m_keycapRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    keys->addWidget(m_keycapRow, 0, Qt::AlignHCenter);
    m_shortcutInUse = label(QString(), styleFont(TextStyle::caption, QFont::Medium), Palette::system(SystemColor::orange));
    m_shortcutInUse->setObjectName(QStringLiteral("shortcutInUse"));
    m_shortcutInUse->setAlignment(Qt::AlignHCenter);
    m_shortcutInUse->setWordWrap(true);
    keys->addWidget(m_shortcutInUse);
    keys->addWidget(label(QStringLiteral("You can change this anytime in Settings \u2192 Shortcuts"),
        styleFont(TextStyle::caption), Palette::tertiary()));
    column->addWidget(paddedPanel(page, kKeysPadding, keys));

    auto *finish = primaryButton(QStringLiteral("Finish Setup"), Palette::system(SystemColor::blue), page);
    finish->setObjectName(QStringLiteral("finishSetupButton"));
    connect(finish, &QAbstractButton::clicked, this, &OnboardingTutorial::toPricing);
    addCentred(column, finish);
    return page;
}

void OnboardingTutorial::layOutSwatches()
{
    // As many columns of at least the minimum width as fit, sharing the width equally.
    const int available = std::max(width() - 2 * kLookPanelPadding - 2, kSwatchMinimumWidth);
    const int columns = std::max(1, (available + kSwatchSpacing) / (kSwatchMinimumWidth + kSwatchSpacing));
    if (columns == m_swatchColumns)
        return;
    m_swatchColumns = columns;
    for (ChoiceTile *swatch : m_swatches)
        m_swatchGrid->removeWidget(swatch);
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatchGrid->addWidget(m_swatches[i], i / columns, i % columns);
    for (int c = 0; c < columns; ++c)
        m_swatchGrid->setColumnStretch(c, 1);
}

void OnboardingTutorial::rebuildKeycaps()
{
    const QStringList parts = m_hotkeys.displayParts();
    if (parts == m_keycapParts)
        return;
    m_keycapParts = parts;
    QLayout *row = m_keycapRow->layout();
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &part : parts) {
        auto *cap = new CapsuleButton(part, styleFont(18, QFont::Medium), QMargins(12, 0, 12, 0), m_keycapRow);
        cap->setMinimumContentSize(QSize(40, 40));
        CapsuleButton::Look look;
        look.fill = Palette::white(0.1);
        look.text = Palette::primary();
        look.border = Palette::white(0.2);
        look.borderWidth = 1;
        look.cornerRadius = 8;
        cap->setLook(look);
        cap->setAttribute(Qt::WA_TransparentForMouseEvents);
        cap->setFocusPolicy(Qt::NoFocus);
        cap->setObjectName(QStringLiteral("keycap"));
        row->addWidget(cap);
    }
}

void OnboardingTutorial::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutSwatches();
}

void OnboardingTutorial::refresh()
{
    const QString shortcut = m_hotkeys.displayString();
    // Pressing a combination another program holds would start that program's action, not ours.
    const bool inUse = m_hotkeys.isHeldElsewhere(HotkeyManager::Shortcut::trigger);
    const QString inUseText = shortcut + QStringLiteral(" is in use by another program: choose another shortcut in "
                                                        "Settings \u2192 Shortcuts");
    m_tryItSubtitle->setText(inUse ? inUseText
                                   : QStringLiteral("Select the text below, then press ") + shortcut
                                         + QStringLiteral(" to devivur"));
    m_shortcutInUse->setText(inUse ? QStringLiteral("In use by another program: this shortcut will not work") : QString());
    m_shortcutInUse->setVisible(inUse);
    m_sampleField->setSampleText(sampleText());

    const QColor blue = Palette::system(SystemColor::blue);
    const bool done = m_viewModel.hasCompletedTryIt();
    if (done) {
        m_statusSymbol->setSymbol(QStringLiteral("checkmark.circle.fill"), Palette::system(SystemColor::green));
        m_statusText->setText(QStringLiteral("Great! You did it!"));
        m_statusText->setFont(styleFont(TextStyle::subheadline));
        setLabelColor(m_statusText, Palette::system(SystemColor::green));
    } else {
        m_statusSymbol->setSymbol(QStringLiteral("hand.point.up.left.fill"), blue);
        m_statusText->setText(inUse ? QStringLiteral("In use by another program")
                                    : QStringLiteral("Select the text above, then press ") + shortcut);
        m_statusText->setFont(styleFont(TextStyle::caption));
        setLabelColor(m_statusText, Palette::secondary());
    }
    if (done != m_shownTryIt) {
        m_shownTryIt = done;
        m_statusSymbol->bounce(m_clock, m_scheduler);
    }
    m_tryItNext->setEnabled(done);
    setPrimaryLook(m_tryItNext, done ? blue : Palette::white(0.1), done ? Palette::white() : Palette::white(0.3));

    const QString voice = m_speech.selectedVoice();
    for (auto it = m_voiceChips.begin(); it != m_voiceChips.end(); ++it) {
        const bool selected = it.key() == voice;
        it->tile->setSelected(selected, &m_clock, &m_scheduler);
        setLabelColor(it->name, selected ? Palette::white() : Palette::secondary());
        if (it->star)
            it->star->setSymbol(QStringLiteral("star.fill"),
                selected ? Palette::white(kSelectedStar) : Palette::system(SystemColor::yellow));
    }
    for (int i = 0; i < m_styleCards.size(); ++i) {
        const bool selected = m_speech.widgetAppearance() == kStyleCards[i].appearance;
        const QColor ink = selected ? Palette::white() : Palette::secondary();
        StyleCard &card = m_styleCards[i];
        card.tile->setSelected(selected, &m_clock, &m_scheduler);
        card.symbol->setSymbol(card.symbol->symbol(), ink);
        setLabelColor(card.title, ink);
        setLabelColor(card.caption, Palette::withOpacity(ink, ink.alphaF() * kCaptionOpacity));
    }
    const QList<WidgetTheme> themes = allCases<WidgetTheme>();
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches[i]->setSelected(m_speech.widgetTheme() == themes[i]);
    rebuildKeycaps();
}

} // namespace orvanta
