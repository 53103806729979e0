// Renders the floating widget in each of its states, in both appearances and a few themes, on a
// desktop-like backdrop: <output dir>/<state>.png.

#include "ManualTime.h"
#include "NoKeyboard.h"
#include "SpeechLikePcm.h"
#include "SpeechManagerHarness.h"

#include "narration/TextCaptureManager.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {



struct Rig
{
    QTemporaryDir dir;
    ManualTime time;
    audio::AudioEngine engine{audio::AudioEngine::Output::Manual, [this] { return time.mediaTime(); }};
    HistoryManager history{dir.path(), time};
    UsageManager usage{time, QLocale::c(), QTimeZone::utc()};
    TestSpeechManager speech{engine, time, time, history, usage};
    test::NoKeyboard keyboard;
    TextCaptureManager capture{keyboard, time, time};
    FloatingWidgetViewModel viewModel{speech, capture, time};
    FloatingWidgetView view{viewModel, time, time};

    // Lets the audio play for a while so levels reach the bars.
    void play(int frames)
    {
        std::vector<float> out(480);
        for (int done = 0; done < frames; done += 480) {
            engine.pull(out.data(), 480);
            time.advance(20ms);
            QCoreApplication::processEvents();
        }
    }
    void advance(std::chrono::milliseconds by)
    {
        for (auto left = by; left > 0ms; left -= 16ms) {
            time.advance(16ms);
            QCoreApplication::processEvents();
        }
    }
};

bool save(Rig &rig, const QString &dir, const QString &name)
{
    FloatingWidgetView &view = rig.view;
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    QLinearGradient backdrop(0, 0, view.width(), view.height());
    backdrop.setColorAt(0, QColor(72, 96, 128));
    backdrop.setColorAt(1, QColor(176, 160, 140));
    p.fillRect(QRectF(0, 0, view.width(), view.height()), backdrop);
    view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

struct State
{
    const char *name;
    std::function<void(Rig &)> prepare;
    // Taken mid-motion, as the state leaves it, rather than once everything has arrived.
    bool inMotion = false;
};

void expand(Rig &rig, bool full)
{
    rig.viewModel.setHovered(true);
    if (full != rig.viewModel.showFullControls())
        rig.viewModel.toggleFullControls();
    rig.advance(1s);
}

void loadPlaying(Rig &rig)
{
    rig.speech.load(test::speechLikePcm(24000 * 64));
    rig.play(24000 * 3);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("widget-screenshots");
    QDir().mkpath(out);

    const State states[] = {
        {"idle", [](Rig &) {}},
        {"idle-sweep", [](Rig &r) { r.advance(2750ms); }, true},
        {"processing", [](Rig &r) { r.speech.beginStream(); }},
        {"playing", [](Rig &r) { loadPlaying(r); }},
        {"paused", [](Rig &r) { loadPlaying(r); r.speech.pausePlayback(); }},
        {"expanded-idle", [](Rig &r) { expand(r, false); }},
        {"expanded-playing", [](Rig &r) { loadPlaying(r); expand(r, false); r.play(4800); }},
        {"expanded-processing", [](Rig &r) { r.speech.beginStream(); expand(r, false); }},
        {"full-controls-paused", [](Rig &r) { loadPlaying(r); r.speech.pausePlayback(); expand(r, true); }},
        {"full-controls-playing", [](Rig &r) { loadPlaying(r); expand(r, true); r.play(4800); }},
        // The card opening: the content fades in as the play button finishes growing from half its size.
        {"expanding", [](Rig &r) { r.viewModel.setHovered(true); r.advance(400ms); }, true},
        // Full controls switched on: the new controls grow and sharpen from a blur, the toggle's
        // symbol turns into the other.
        {"full-controls-inserting", [](Rig &r) { expand(r, false); r.viewModel.toggleFullControls(); r.advance(112ms); },
         true},
        {"error-compact", [](Rig &r) { r.speech.publishError(SpeechError::noTextSelected()); expand(r, false); }},
        {"error-accessibility", [](Rig &r) { r.speech.publishError(SpeechError::accessibilityPermissionMissing()); expand(r, false); }},
        {"error-full-long", [](Rig &r) {
             r.speech.publishError(SpeechError::apiError(500, QStringLiteral(
                 "The server had an error while processing your request. Sorry about that! You can retry.")));
             expand(r, true);
         }},
    };
    struct Look
    {
        const char *suffix;
        WidgetAppearance appearance;
        WidgetTheme theme;
        bool translucent;
    };
    const Look looks[] = {
        {"dark", WidgetAppearance::Dark, WidgetTheme::Default, true},
        {"light", WidgetAppearance::Light, WidgetTheme::Default, true},
        {"dark-aurora", WidgetAppearance::Dark, WidgetTheme::Aurora, true},
        {"light-sunset", WidgetAppearance::Light, WidgetTheme::Sunset, true},
        {"dark-violet-opaque", WidgetAppearance::Dark, WidgetTheme::Violet, false},
    };
    bool ok = true;
    for (const Look &look : looks) {
        for (const State &state : states) {
            Rig rig;
            rig.speech.setWidgetAppearance(look.appearance);
            rig.speech.setWidgetTheme(look.theme);
            rig.view.setTranslucent(look.translucent);
            rig.view.show();
            QCoreApplication::processEvents();
            state.prepare(rig);
            QCoreApplication::processEvents();
            if (!state.inMotion)
                rig.view.settle();
            ok = save(rig, out, QStringLiteral("%1-%2").arg(QLatin1String(state.name), QLatin1String(look.suffix))) && ok;
            rig.speech.stop();
        }
    }
    return ok ? 0 : 1;
}
