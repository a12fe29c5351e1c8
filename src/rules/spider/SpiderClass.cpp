/*
 * Supplies the four-suit Spider game's name and the help texts for its columns and waste, while
 * dealing and play come from SpiderGameClass.
 */
#include "rules/spider/SpiderClass.h"

const QString& SpiderClass::GameName()
{
    // Built once, on the first call, and shared by every later caller.
    static const QString name = QStringLiteral("Spider");
    return name;
}

void SpiderClass::Constructor()
{
    mName = GameName();
    GameClass::Constructor();
}

QString SpiderClass::TableauHelpText() const
{
    return QStringLiteral("Tableau: Builds downward regardless of suit or color.");
}

QString SpiderClass::WasteHelpText() const
{
    return QStringLiteral("Waste: Holds discarded in-suit sequences from Kings down to Aces.");
}
