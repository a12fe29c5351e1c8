#include "rules/spider/SpiderFewerSuitsClass.h"

#include "cards/DeckClass.h"
#include "cards/StackClass.h"
#include "engine/EngineGlobals.h"
#include "engine/GameScoreClass.h"
#include "engine/TableClass.h"

#include <vector>

const SpiderFewerSuitsClass::Variant SpiderFewerSuitsClass::kOneSuit = {"Spider One Suit", "Tableau: Builds downward.",
                                                                        8, 3};
const SpiderFewerSuitsClass::Variant SpiderFewerSuitsClass::kTwoSuits = {
    "Spider Two Suits", "Tableau: Builds downward regardless of suit or color.", 4, 2};

void SpiderFewerSuitsClass::Constructor()
{
    mName = QString::fromLatin1(mVariant.name);
    GameClass::Constructor();
}

QString SpiderFewerSuitsClass::TableauHelpText() const
{
    return QString::fromLatin1(mVariant.tableauHelp);
}

QString SpiderFewerSuitsClass::WasteHelpText() const
{
    return QStringLiteral("Waste: Holds discarded sequences from Kings down to Aces.");
}

void SpiderFewerSuitsClass::CreateVariantStacks()
{
    invisibleHolder = Globals::gTable->CreateStack(TableClass::kNoPlaceholder);
}

void SpiderFewerSuitsClass::PlaceVariantStacks()
{
    invisibleHolder->mPosX = -10000;
    invisibleHolder->mPosY = -10000;
}

void SpiderFewerSuitsClass::SetAsideUnplayedCards()
{
    invisibleHolder->mBottomCard.reset();
    invisibleHolder->mTopCard.reset();
    // Every card of the suits not played, suit by suit and rank by rank; the
    // other suits stay in the deck in their shuffled order.
    DeckClass* deck = Globals::gTable->mDeck.get();
    const std::vector<CardRef> aside = DrawCardsOfSuits(*deck, mVariant.lastSuitSetAside, mVariant.packs);
    AddCardsInOrder(invisibleHolder, aside);
}

void SpiderFewerSuitsClass::CorrectStartingScore()
{
    // The common construction charged 52 for each pack of the deck; the
    // game charges for the 104 cards played.
    mScore->AddToScore(52 * mVariant.packs);
    mScore->SubtractFromScore(104);
}
