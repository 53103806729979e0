#pragma once

// The pricing step: the packages as cards, the purchase in the browser, its error, and the way on
// with the free minutes alone.

#include <QList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;

namespace orvanta {

class CapsuleButton;
class ChoiceTile;
class Clock;
class OnboardingViewModel;
class Scheduler;

class OnboardingPricing : public QWidget {
    Q_OBJECT

public:
    // The cards while a purchase is being handed to the browser.
    static constexpr double kPurchasingOpacity = 0.6;

    OnboardingPricing(OnboardingViewModel &viewModel, Clock &clock, Scheduler &scheduler, QWidget *parent = nullptr);

    void refresh();

private:
    OnboardingViewModel &m_viewModel;
    Clock &m_clock;
    Scheduler &m_scheduler;
    struct Card {
        ChoiceTile *tile;
        QGraphicsOpacityEffect *opacity;
    };
    QList<Card> m_cards;
    CapsuleButton *m_purchase = nullptr;
    QLabel *m_error = nullptr;
    CapsuleButton *m_freeMinutes = nullptr;
};

} // namespace orvanta
