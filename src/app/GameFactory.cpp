#include "app/GameFactory.h"

#include "engine/EngineGlobals.h"

// The rules classes are built by their own libraries; each joins the factory
// as soon as its header exists.
#if __has_include("engine/GameClass.h")
#define QUINTELL_HAS_GAME_CLASS 1
#include "engine/GameClass.h"
#if __has_include("rules/klondike_freecell/FreeCellClass.h")
#include "rules/klondike_freecell/FreeCellClass.h"
#define QUINTELL_HAS_FREE_CELL 1
#endif
#if __has_include("rules/klondike_freecell/Klondike1Class.h")
#include "rules/klondike_freecell/Klondike1Class.h"
#define QUINTELL_HAS_KLONDIKE1 1
#endif
#if __has_include("rules/klondike_freecell/Klondike3Class.h")
#include "rules/klondike_freecell/Klondike3Class.h"
#define QUINTELL_HAS_KLONDIKE3 1
#endif
#if __has_include("rules/spider/SpiderClass.h")
#include "rules/spider/SpiderClass.h"
#define QUINTELL_HAS_SPIDER 1
#endif
#if __has_include("rules/spider/SpiderOneSuitClass.h")
#include "rules/spider/SpiderOneSuitClass.h"
#define QUINTELL_HAS_SPIDER_ONE_SUIT 1
#endif
#if __has_include("rules/spider/SpiderTwoSuitsClass.h")
#include "rules/spider/SpiderTwoSuitsClass.h"
#define QUINTELL_HAS_SPIDER_TWO_SUITS 1
#endif
#endif

const QStringList& GameFactory::FactoryOrder()
{
    static const QStringList order = {QStringLiteral("Free Cell"),       QStringLiteral("Klondike Deal 1"),
                                      QStringLiteral("Klondike Deal 3"), QStringLiteral("Spider"),
                                      QStringLiteral("Spider One Suit"), QStringLiteral("Spider Two Suits")};
    return order;
}

int GameFactory::FactoryIndex(const QString& name)
{
    const QStringList& order = FactoryOrder();
    for (int i = 0; i < order.size(); ++i) {
        if (name.compare(order.at(i), Qt::CaseSensitive) == 0)
            return i;
    }
    return -1;
}

#ifdef QUINTELL_HAS_GAME_CLASS

namespace {
// Two-phase construction: the rules object exists before its construction
// calls the overridden Initialize.
template <typename Rules>
std::unique_ptr<GameClass> Make()
{
    auto game = std::make_unique<Rules>();
    game->Construct();
    return game;
}
} // namespace

std::unique_ptr<GameClass> GameFactory::Create(const QString& name)
{
    switch (FactoryIndex(name)) {
#ifdef QUINTELL_HAS_FREE_CELL
    case 0:
        return Make<FreeCellClass>();
#endif
#ifdef QUINTELL_HAS_KLONDIKE1
    case 1:
        return Make<Klondike1Class>();
#endif
#ifdef QUINTELL_HAS_KLONDIKE3
    case 2:
        return Make<Klondike3Class>();
#endif
#ifdef QUINTELL_HAS_SPIDER
    case 3:
        return Make<SpiderClass>();
#endif
#ifdef QUINTELL_HAS_SPIDER_ONE_SUIT
    case 4:
        return Make<SpiderOneSuitClass>();
#endif
#ifdef QUINTELL_HAS_SPIDER_TWO_SUITS
    case 5:
        return Make<SpiderTwoSuitsClass>();
#endif
    default:
        return nullptr;
    }
}

void GameFactory::Install()
{
    Globals::CreateGameObjectFromName = &GameFactory::Create;
}

bool GameFactory::Installed()
{
    return true;
}

#else

void GameFactory::Install()
{
}

bool GameFactory::Installed()
{
    return false;
}

#endif
