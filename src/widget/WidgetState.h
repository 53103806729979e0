#pragma once

// What the widget shows of the narration: nothing loaded, a request under way, playing or paused.

#include <QMetaType>

namespace orvanta {

enum class WidgetState { idle = 0, processing = 1, playing = 2, paused = 3 };

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::WidgetState)
