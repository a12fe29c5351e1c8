#pragma once

#include "rules/spider/SpiderGameClass.h"

// "Spider": two packs, all four suits in play, 104 cards.
class SpiderClass : public SpiderGameClass
{
public:
    // Sets the game name, then the common construction (which builds the
    // stacks through Initialize).
    void Constructor() override;

    static const QString& GameName();

protected:
    QString TableauHelpText() const override;
    QString WasteHelpText() const override;
};
