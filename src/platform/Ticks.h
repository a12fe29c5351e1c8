#pragma once

#include <QtGlobal>

// The tick counter: 60 ticks a second since the program started. Animations
// run loops over it; tests install their own source so that a slide costs no
// real time.
namespace Platform {

class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual qint64 Ticks() = 0;
};

qint64 Ticks();

// nullptr restores the real clock. The caller keeps ownership.
void SetTickSource(TickSource* source);

// A source that moves on by a fixed step at every reading: loops over the
// tick counter finish at once, with every intermediate step still taken.
class SteppingTickSource : public TickSource
{
public:
    explicit SteppingTickSource(qint64 step = 1) : mStep(step) {}
    qint64 Ticks() override
    {
        mNow += mStep;
        return mNow;
    }
    qint64 mNow = 0;
    qint64 mStep;
};

} // namespace Platform
