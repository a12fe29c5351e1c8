#pragma once

#include "rules/spider/SpiderGameClass.h"

// The Spider games played with fewer suits than four: a larger deck of which
// only some suits are played, so that the table always holds 104 cards. The
// cards of the suits not played lie face down on invisibleHolder, off the
// table, for the whole game. SpiderOneSuitClass and SpiderTwoSuitsClass
// differ only by their Variant.
class SpiderFewerSuitsClass : public SpiderGameClass
{
public:
    struct Variant
    {
        const char* name;        // the game name
        const char* tableauHelp; // the columns' help text
        int packs;               // packs in the deck
        int lastSuitSetAside;    // suits 1..this are not played
    };
    // Spider One Suit: eight packs, only the spades played.
    static const Variant kOneSuit;
    // Spider Two Suits: four packs, only the hearts and spades played.
    static const Variant kTwoSuits;

    explicit SpiderFewerSuitsClass(const Variant& variant) : mVariant(variant) {}

    // Sets the game name, then the common construction.
    void Constructor() override;

    // The cards of the deck that are not played (stack ID 12).
    StackRef invisibleHolder;

protected:
    QString TableauHelpText() const override;
    QString WasteHelpText() const override;
    void CreateVariantStacks() override;
    void PlaceVariantStacks() override;
    void SetAsideUnplayedCards() override;
    void CorrectStartingScore() override;
    int LastSuitSetAside() const override { return mVariant.lastSuitSetAside; }

private:
    const Variant& mVariant;
};
