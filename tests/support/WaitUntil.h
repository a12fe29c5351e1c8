#pragma once

// Waiting in a test for something the program does on its event loop (a
// reply, a sheet, a window manager's answer, a child process's end):
//
//     ASSERT_TRUE(WaitUntil([&] { return !mMessages.empty(); }));
//
// The event loop runs meanwhile, as it does for a player, and the condition
// is looked at every few milliseconds; a condition that already holds
// returns at once.

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until the condition holds or ms milliseconds have
// passed; true when it holds. Unlike QTest::qWaitFor it waits in the event
// loop, so that what the condition waits for is handled the moment it
// arrives. A condition that costs something to look at (a question to
// another process) is looked at every lookEveryMs instead.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 10000, int lookEveryMs = 2)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    look.start(lookEveryMs);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}
