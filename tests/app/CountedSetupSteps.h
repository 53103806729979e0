#pragma once

// The delegate's setup steps on the platform (the hotkeys, the accessibility request, the widget's
// subscription to the session and its showing), counted by name instead of done.

#include "app/AppDelegate.h"

#include <map>
#include <string>

namespace orvanta::test {

using SetupSteps = std::map<std::string, int>;

inline void countSetupSteps(AppDelegate::Environment &env, SetupSteps &steps)
{
    env.startHotkeys = [&steps] { ++steps["hotkeys"]; };
    env.requestAccessibility = [&steps] { ++steps["accessibility"]; };
    env.subscribeWidgetToAuthState = [&steps] { ++steps["subscribe"]; };
    env.showWidget = [&steps] { ++steps["showWidget"]; };
}

} // namespace orvanta::test
