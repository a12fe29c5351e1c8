#pragma once

// A clock for the tests of what a termination signal does to the animations:
// it stands still, so a slide over it ends only when something else ends it,
// and it raises the termination request at one of its readings, as a signal
// arriving in the middle of the slide would. After very many readings it
// jumps far ahead, so that a slide that ignores the request still ends (and
// the test fails instead of hanging). Destroyed, it clears the request.

#include "platform/Termination.h"
#include "platform/Ticks.h"

class TerminationTicks : public Platform::TickSource
{
public:
    explicit TerminationTicks(int requestAt) : mRequestAt(requestAt) {}
    ~TerminationTicks() override { Platform::SetTerminationRequested(false); }
    TerminationTicks(const TerminationTicks&) = delete;
    TerminationTicks& operator=(const TerminationTicks&) = delete;

    qint64 Ticks() override
    {
        if (++mReadings == mRequestAt)
            Platform::SetTerminationRequested(true);
        return mReadings < kGiveUp ? 0 : qint64(mReadings) * 1000;
    }

    static constexpr int kGiveUp = 10000;
    const int mRequestAt;
    int mReadings = 0;
};
