#pragma once

// The game finder as the engine and the play window see it: it remembers
// the game chosen and the tab shown, and counts the statistics refreshes.

#include "engine/GameFinderInterface.h"

#include <QString>

class FakeGameFinder : public GameFinderInterface
{
public:
    QString SelectedGame() const override { return mSelected; }
    void SetStatistics() override { ++mSetStatisticsCount; }
    void SelectGame(const QString& name) override
    {
        if (!name.isEmpty())
            mSelected = name;
    }
    void SetTab(int index) override { mTab = index; }

    QString mSelected;
    int mSetStatisticsCount = 0;
    int mTab = -1;
    int mShowCount = 0;
};
