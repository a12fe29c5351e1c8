#pragma once

#include "store/KeptWritesClass.h"

#include <optional>

// What the store's writes hold over the file just now, as its reads see it:
// the writes kept for the file, and those on their way to it while a
// statement of a landing waits. A view only: the landing (KeptLandingClass)
// owns those writes and alone changes them; the reads (StoreReadsClass)
// answer with them over what the file holds.
class PendingWritesClass
{
public:
    PendingWritesClass(const KeptWritesClass& kept, const std::optional<KeptWritesClass>& onTheWay)
        : mKept(kept), mOnTheWay(onTheWay)
    {}
    PendingWritesClass(const PendingWritesClass&) = delete;
    PendingWritesClass& operator=(const PendingWritesClass&) = delete;

    // What the run holds over the file: what is on its way to it, and over
    // that what is kept. Valid until the next write.
    const KeptWritesClass& Pending() const;
    // Whether writes are on their way to the file just now (a statement of
    // a landing waits, and this runs meanwhile).
    bool OnTheWay() const { return mOnTheWay.has_value(); }
    // Whether writes are kept for the file (not counting those on their way).
    bool AnyKept() const { return !mKept.IsEmpty(); }

private:
    const KeptWritesClass& mKept;
    const std::optional<KeptWritesClass>& mOnTheWay;
    // Pending() while writes are on their way: both, in one.
    mutable KeptWritesClass mMerged;
};
