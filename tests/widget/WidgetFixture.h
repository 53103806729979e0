#pragma once

// The widget's view model on the narration engine of the narration tests (manual audio output,
// hand-driven time, loopback speech services) with a capture whose "focused application" copies
// a scripted selection.

#include "CopyingKeyboard.h"
#include "NarrationFixture.h"

#include "narration/TextCaptureManager.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace orvanta::test {

class WidgetTest : public NarrationTest
{
protected:
    void SetUp() override { services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey); }
    ~WidgetTest() override { m_viewModel.reset(); }

    FloatingWidgetViewModel &viewModel()
    {
        if (!m_viewModel)
            m_viewModel = std::make_unique<FloatingWidgetViewModel>(speech(), capture, m_time);
        return *m_viewModel;
    }

    // Presses play and drives time through the capture's copy wait until the press has done its work.
    void pressPlay()
    {
        auto task = viewModel().devivurSelection();
        m_time.advance(TextCaptureManager::kCopyWait);
        ASSERT_TRUE(waitFor(task)) << "the press did not finish";
    }

    // The engine remembers text as the last narration, then stops it: nothing is loaded.
    void narrateAndStop(const QString &text)
    {
        server.staySilent(SpeechEndpoint::OpenAi);
        const std::size_t before = server.requests().size();
        speak(text);
        ASSERT_TRUE(requestsArrived(before + 1));
        speech().stop();
    }

    CopyingKeyboard keyboard;
    TextCaptureManager capture{keyboard, m_time, m_time};
    std::unique_ptr<FloatingWidgetViewModel> m_viewModel;
};

// The view of that view model, shown, with time passing in frames.
class WidgetViewTest : public WidgetTest
{
protected:
    static constexpr std::chrono::milliseconds kFrame{16};
    static constexpr std::chrono::milliseconds kOpening{1500};

    ~WidgetViewTest() override { m_view.reset(); }

    FloatingWidgetView &view()
    {
        if (!m_view) {
            m_view = std::make_unique<FloatingWidgetView>(viewModel(), m_time, m_time);
            m_view->show();
            drainEvents();
        }
        return *m_view;
    }
    // Time passes in frames, with the events they post.
    void run(std::chrono::milliseconds by)
    {
        for (auto left = by; left > std::chrono::milliseconds(0); left -= kFrame) {
            m_time.advance(std::min(left, kFrame));
            drainEvents();
        }
    }
    // Hovered until open, with the full controls or the short ones.
    void open(bool full)
    {
        view();
        viewModel().setHovered(true);
        if (viewModel().showFullControls() != full)
            viewModel().toggleFullControls();
        run(kOpening);
    }

    std::unique_ptr<FloatingWidgetView> m_view;
};

} // namespace orvanta::test
