// Every window of the program carries its icon where the window manager reads it (_NET_WM_ICON on
// the test display): the update dialog, and any other top-level window (onboarding, settings),
// once main() has configured the application.

#include "ChildProcess.h"
#include "RecordingBrowser.h"
#include "TestSupport.h"

#include "app/OrvantaApp.h"
#include "shell/UpdateDialog.h"
#include "ui/AppIcon.h"

#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace orvanta;

namespace {

// The images of a window's _NET_WM_ICON, by side: width, height, then width × height ARGB values, repeated.
std::map<int, QImage> windowIcons(WId window)
{
    const auto xprop = orvanta::test::ChildProcess::run(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), QStringLiteral("32c"),
            QStringLiteral("_NET_WM_ICON") });
    if (!xprop.exitCode)
        return {};
    const QString out = QString::fromLatin1(xprop.output);
    std::vector<quint32> values;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (const QRegularExpressionMatch &m : number.globalMatch(out.section(QLatin1Char('='), 1)))
        values.push_back(m.captured().toUInt());
    std::map<int, QImage> icons;
    for (std::size_t at = 0; at + 2 <= values.size();) {
        const int w = int(values[at]), h = int(values[at + 1]);
        at += 2;
        if (w <= 0 || h <= 0 || at + std::size_t(w) * std::size_t(h) > values.size())
            break; // xprop may cut the largest image short
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, values[at + std::size_t(y * w + x)]);
        at += std::size_t(w) * std::size_t(h);
        icons.emplace(w, image);
    }
    return icons;
}

} // namespace

TEST(WindowIconX11, EveryWindowCarriesTheProgramsIconForTheWindowManager)
{
    OrvantaApp::configureApplication();
    const QImage drawn = AppIcon::icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull());
    ASSERT_EQ(drawn.pixelColor(16, 16).alpha(), 255) << "the icon's middle is drawn";

    test::RecordingBrowser browser;
    struct Case {
        const char *what;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        { "update dialog", [&] { return std::make_unique<UpdateDialog>(QStringLiteral("1.0"), browser); } },
        { "any top-level window", [] { return std::make_unique<QWidget>(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> window = c.make();
        window->show();
        ASSERT_TRUE(test::spinUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        const std::map<int, QImage> icons = windowIcons(window->winId());
        for (int side : { 16, 32, 48, 64 })
            EXPECT_TRUE(icons.count(side)) << "no " << side << " × " << side << " icon";
        ASSERT_TRUE(icons.count(32));
        const QImage &shown = icons.at(32);
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                differing += shown.pixel(x, y) != drawn.pixel(x, y);
        EXPECT_EQ(differing, 0) << "the window's icon is not the program's";
        EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0) << "the round icon leaves its corners clear";
    }
}
