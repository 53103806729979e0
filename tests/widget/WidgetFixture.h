#pragma once

// The widget's view model on the narration engine of the narration tests (manual audio output,
// hand-driven time, loopback speech services) with a capture whose "focused application" copies
// a scripted selection.

#include "NarrationFixture.h"

#include "narration/TextCaptureManager.h"
#include "widget/FloatingWidgetViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>

namespace orvanta::test {

// Plays the application that holds the selection: Control+C copies `selection` (nothing when absent).
class SelectionKeyboard : public SyntheticKeyboard
{
public:
    bool available = true;
    std::optional<QString> selection;
    int copies = 0;

    bool isAvailable() const override { return available; }
    void releaseHeldKeys() override {}
    bool anyKeyDown() const override { return false; }
    void sendCopy() override
    {
        ++copies;
        if (selection)
            QGuiApplication::clipboard()->setText(*selection);
    }
};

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

    SelectionKeyboard keyboard;
    TextCaptureManager capture{keyboard, m_time, m_time};
    std::unique_ptr<FloatingWidgetViewModel> m_viewModel;
};

} // namespace orvanta::test
