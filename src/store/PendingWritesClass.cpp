/*
 * Returns the kept writes, or a fresh merge of the on-the-way writes with the kept ones.
 */
#include "store/PendingWritesClass.h"

const KeptWritesClass& PendingWritesClass::Pending() const
{
    if (!mOnTheWay)
        return mKept;
    mMerged = *mOnTheWay;
    mMerged.Merge(mKept);
    return mMerged;
}
