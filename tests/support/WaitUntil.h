#pragma once

// Waiting in a test for something the program does on its event loop (a
// reply, a sheet, a window manager's answer, a child process's end):
//
//     ASSERT_TRUE(WaitUntil([&] { return !mMessages.empty(); }));
//
// The event loop runs meanwhile, as it does for a player, and the condition
// is looked at every few milliseconds; a condition that already holds
// returns at once.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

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

// Runs the event loop until what is posted to it so far (a zero timer, a
// queued call the program made to itself) has been delivered; true when it
// has within ms milliseconds. To see that nothing was on its way:
//
//     ASSERT_TRUE(UntilPostedDelivered());
//     EXPECT_EQ(refills, 1);
inline bool UntilPostedDelivered(int ms = 10000)
{
    const auto delivered = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [delivered] { *delivered = true; }, Qt::QueuedConnection);
    return WaitUntil([delivered] { return *delivered; }, ms);
}
