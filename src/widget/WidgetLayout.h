#pragma once

// The floating widget's geometry: its named layout constants and the sizes of the pill, the card
// and the panel that follow from them in each state.

#include <QMarginsF>
#include <QSizeF>

namespace orvanta {

struct WidgetLayout
{
    static constexpr double panelWidth = 340;
    static constexpr double panelHeight = 140;
    static constexpr double panelTopMargin = 40;
    static constexpr double expandedHorizontalPadding = 16;
    static constexpr double fullControlsVerticalPadding = 10;
    static constexpr double compactVerticalPadding = 6;
    static constexpr double idlePillWidth = 64;
    static constexpr double activePillWidth = 80;
    static constexpr double idlePillHeight = 10;
    static constexpr double activePillHeight = 40;
    static constexpr double fullControlsCornerRadius = 18;
    static constexpr double compactCornerRadius = 99;
    static constexpr double collapsedCornerRadius = 999;
    static constexpr double expandedShadowRadius = 12;
    static constexpr double collapsedShadowRadius = 4;
    static constexpr double shadowOffsetY = 4;
    static constexpr double contentSpacing = 12;
    static constexpr double controlSpacing = 20;
    static constexpr double progressSpacing = 4;
    static constexpr double progressHorizontalPadding = 4;
    static constexpr double controlRowHeight = 32;
    static constexpr double controlIconSize = 16;
    static constexpr double playIconSize = 20;
    static constexpr double speedFontSize = 12;
    static constexpr double timeFontSize = 10;
    static constexpr double controlButtonSize = 32;

    // The play/pause control: its button, label width and the extra margin its clicks count in.
    static constexpr double playButtonSize = 38;
    static constexpr double playLabelWidth = 27.5;
    static constexpr double playHitOutset = 8;
    // The waveform: bar count, width and gap, and its height range.
    static constexpr int waveformBarCount = 6;
    static constexpr double waveformBarWidth = 2.5;
    static constexpr double waveformBarSpacing = 2.5;
    static constexpr double waveformBarRadius = 1.5;
    static constexpr double waveformMinHeight = 5;
    static constexpr double waveformMaxHeight = 26;
    // The progress row: the slider's groove and thumb and the time line under it.
    static constexpr double sliderHeight = 16;
    static constexpr double sliderGrooveHeight = 4;
    static constexpr double sliderThumbDiameter = 12;
    static constexpr double timeLineHeight = 13;
    // The error banner: its paddings, corner, symbol and text sizes.
    static constexpr double bannerHorizontalPadding = 12;
    static constexpr double bannerVerticalPadding = 8;
    static constexpr double bannerCornerRadius = 8;
    static constexpr double bannerSpacing = 5;
    static constexpr double bannerSymbolSize = 9;
    static constexpr double bannerFontSize = 10;
    static constexpr double bannerLineHeight = 13;
    // How far the shadow reaches past the card, at its largest.
    static constexpr double shadowReach = expandedShadowRadius + shadowOffsetY;

    // Width of the controls row with three or seven controls.
    static double controlsRowWidth(bool fullControls);
    // Height of the progress row.
    static double progressRowHeight();
    // Widest the error banner may grow: the text wraps instead, so the card is never wider than
    // the full controls make it.
    static double bannerMaxWidth();
    // The expanded card around its content.
    static QSizeF cardSize(bool fullControls, const QSizeF &bannerSize);
    static QSizeF collapsedSize(bool isActive);
    static double cornerRadius(bool pillExpanded, bool fullControls, bool hasError);
    // Padding of the content while expanded: (horizontal, vertical).
    static QSizeF contentPadding(bool fullControls);
    // The largest card there is (full controls with a two-line banner) and its shadow fit in the
    // panel, which is at least panelWidth x panelHeight.
    static QSizeF panelSize();
};

} // namespace orvanta
