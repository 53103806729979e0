#include "shell/AppEvents.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace orvanta;

namespace {

struct Post
{
    const char *name;
    std::function<void(AppEvents &)> post;
    std::function<QSignalSpy *(AppEvents &)> spy;
};

template <typename Signal> std::function<QSignalSpy *(AppEvents &)> spyOn(Signal signal)
{
    return [signal](AppEvents &e) { return new QSignalSpy(&e, signal); };
}

const std::vector<Post> &posts()
{
    static const std::vector<Post> all{
        {"openSettingsWindow", [](AppEvents &e) { e.postOpenSettingsWindow(); }, spyOn(&AppEvents::openSettingsWindow)},
        {"openAboutSection", [](AppEvents &e) { e.postOpenAboutSection(); }, spyOn(&AppEvents::openAboutSection)},
        {"navigateToSettingsSection", [](AppEvents &e) { e.postNavigateToSettingsSection(SettingsSection::about); },
         spyOn(&AppEvents::navigateToSettingsSection)},
        {"onboardingPurchaseSuccess", [](AppEvents &e) { e.postOnboardingPurchaseSuccess(); },
         spyOn(&AppEvents::onboardingPurchaseSuccess)},
        {"onboardingCompleted", [](AppEvents &e) { e.postOnboardingCompleted(); },
         spyOn(&AppEvents::onboardingCompleted)},
    };
    return all;
}

} // namespace

TEST(AppEvents, PostsArriveLaterFromTheEventLoopOnce)
{
    AppEvents &events = AppEvents::shared();
    for (const Post &p : posts()) {
        SCOPED_TRACE(p.name);
        std::unique_ptr<QSignalSpy> spy(p.spy(events));
        p.post(events);
        // Queued: nothing happens inside the post itself.
        EXPECT_EQ(spy->count(), 0);
        test::drainEvents();
        EXPECT_EQ(spy->count(), 1);
    }
}

TEST(AppEvents, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    AppEvents &events = AppEvents::shared();
    QThread *deliveredOn = nullptr;
    std::optional<SettingsSection> delivered;
    const auto connection =
        QObject::connect(&events, &AppEvents::navigateToSettingsSection, &events, [&](SettingsSection s) {
            deliveredOn = QThread::currentThread();
            delivered = s;
        });
    std::unique_ptr<QThread> worker(
        QThread::create([&] { events.postNavigateToSettingsSection(SettingsSection::shortcuts); }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(test::spinUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(delivered, SettingsSection::shortcuts);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    QObject::disconnect(connection);
}

TEST(AppEvents, QueuedListenerReceivesTheSection)
{
    // A listener connected with a queued connection needs the section type registered.
    AppEvents &events = AppEvents::shared();
    QObject receiver;
    std::optional<SettingsSection> got;
    QObject::connect(
        &events, &AppEvents::navigateToSettingsSection, &receiver, [&](SettingsSection s) { got = s; },
        Qt::QueuedConnection);
    events.postNavigateToSettingsSection(SettingsSection::usage);
    EXPECT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got, SettingsSection::usage);
}
