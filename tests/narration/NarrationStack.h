#pragma once

// The engine under a view rig: scratch settings and history folder, hand-driven time, the engine on
// the manual output, history and usage, the account against the loopback fakes and the speech manager
// attached to it. Rigs derive from it so their own parts are built after it and go before it.

#include "NarrationFixture.h"

#include <QTemporaryDir>

namespace orvanta::test {

class NarrationStack {
public:
    NarrationStack() { account.attach(speech); }

    ScratchSettings settings;
    QTemporaryDir dir;
    ManualTime time;
    audio::AudioEngine engine { audio::AudioEngine::Output::Manual, [this] { return time.mediaTime(); } };
    HistoryManager history { dir.path(), time };
    UsageManager usage { time, QLocale::c(), QTimeZone::utc() };
    SpeechServices account { time, time };
    TestSpeechManager speech { engine, time, time, history, usage };
};

} // namespace orvanta::test
