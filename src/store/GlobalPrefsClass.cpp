#include "store/GlobalPrefsClass.h"

#include "store/PrefKeys.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"

GlobalPrefsClass::GlobalPrefsClass()
    : mCardBack(kDefaultCardBack)
    , mBackgroundColor(QColor(kDefaultBackgroundColor))
    , mSaveGames(kDefaultSaveGames)
    , mAlwaysAutoPlay(false)
    , mShowTimer(true)
    , mShowScore(true)
    , mShowGameLoadedMessage(true)
    , mUseClickLock(false)
    , mConfirmNewGame(true)
    , mShowScoreCumulative(true)
    , mShowMoves(true)
{
}

void GlobalPrefsClass::LoadPrefs()
{
    PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
    if (!db)
        return;
    using DB = PrefsDatabaseClass;
    mBackgroundColor = DB::PrefToColor(db->GetPref(PrefKeys::kBackgroundColor), mBackgroundColor);
    const std::int32_t cardBack = DB::PrefToInteger(db->GetPref(PrefKeys::kCardBack), mCardBack);
    if (IsValidCardBack(cardBack))
        mCardBack = cardBack;
    const std::int32_t saveGames =
        DB::PrefToInteger(db->GetPref(PrefKeys::kSaveGames), std::int32_t(mSaveGames));
    if (IsValidSaveGames(saveGames))
        mSaveGames = SaveGames(saveGames);
    mAlwaysAutoPlay = DB::PrefToBoolean(db->GetPref(PrefKeys::kAlwaysAutoPlay), mAlwaysAutoPlay);
    mShowScore = DB::PrefToBoolean(db->GetPref(PrefKeys::kShowScore), mShowScore);
    mShowScoreCumulative = DB::PrefToBoolean(db->GetPref(PrefKeys::kShowScoreCumulative), mShowScoreCumulative);
    mShowTimer = DB::PrefToBoolean(db->GetPref(PrefKeys::kShowTimer), mShowTimer);
    mShowMoves = DB::PrefToBoolean(db->GetPref(PrefKeys::kShowMoves), mShowMoves);
    mShowGameLoadedMessage =
        DB::PrefToBoolean(db->GetPref(PrefKeys::kShowGameLoadedMessage), mShowGameLoadedMessage);
    mConfirmNewGame = DB::PrefToBoolean(db->GetPref(PrefKeys::kConfirmNewGame), mConfirmNewGame);
    mUseClickLock = DB::PrefToBoolean(db->GetPref(PrefKeys::kUseClickLock), mUseClickLock);
}

void GlobalPrefsClass::SavePrefs()
{
    PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
    if (!db)
        return;
    db->SetPref(PrefKeys::kBackgroundColor, mBackgroundColor);
    db->SetPref(PrefKeys::kCardBack, mCardBack);
    db->SetPref(PrefKeys::kSaveGames, std::int32_t(mSaveGames));
    db->SetPref(PrefKeys::kAlwaysAutoPlay, mAlwaysAutoPlay);
    db->SetPref(PrefKeys::kShowScore, mShowScore);
    db->SetPref(PrefKeys::kShowScoreCumulative, mShowScoreCumulative);
    db->SetPref(PrefKeys::kShowTimer, mShowTimer);
    db->SetPref(PrefKeys::kShowMoves, mShowMoves);
    db->SetPref(PrefKeys::kShowGameLoadedMessage, mShowGameLoadedMessage);
    db->SetPref(PrefKeys::kConfirmNewGame, mConfirmNewGame);
    db->SetPref(PrefKeys::kUseClickLock, mUseClickLock);
}

void GlobalPrefsClass::Release()
{
    SavePrefs();
}

void GlobalPrefsClass::SetBackgroundColor(const QColor& color)
{
    if (!color.isValid())
        return;
    mBackgroundColor = QColor(color.rgb() & 0xFFFFFF);
    if (PrefsDatabaseClass* db = Globals::gPrefsDatabase.get())
        db->SetPref(PrefKeys::kBackgroundColor, mBackgroundColor);
}

void GlobalPrefsClass::SetCardBack(std::int32_t cardBack)
{
    if (!IsValidCardBack(cardBack))
        return;
    mCardBack = cardBack;
    if (PrefsDatabaseClass* db = Globals::gPrefsDatabase.get())
        db->SetPref(PrefKeys::kCardBack, mCardBack);
}

void GlobalPrefsClass::SetSaveGames(std::int32_t code)
{
    if (!IsValidSaveGames(code))
        return;
    mSaveGames = SaveGames(code);
    if (PrefsDatabaseClass* db = Globals::gPrefsDatabase.get())
        db->SetPref(PrefKeys::kSaveGames, code);
}

void GlobalPrefsClass::SetSaveGames(SaveGames saveGames)
{
    SetSaveGames(std::int32_t(saveGames));
}

void GlobalPrefsClass::SetBoolean(bool& field, const char* key, bool value)
{
    field = value;
    if (PrefsDatabaseClass* db = Globals::gPrefsDatabase.get())
        db->SetPref(QLatin1String(key), field);
}

void GlobalPrefsClass::SetShowGameLoadedMessage(bool value)
{
    SetBoolean(mShowGameLoadedMessage, PrefKeys::kShowGameLoadedMessage, value);
}

void GlobalPrefsClass::SetShowScore(bool value)
{
    SetBoolean(mShowScore, PrefKeys::kShowScore, value);
}

void GlobalPrefsClass::SetShowTimer(bool value)
{
    SetBoolean(mShowTimer, PrefKeys::kShowTimer, value);
}

void GlobalPrefsClass::SetUseClickLock(bool value)
{
    SetBoolean(mUseClickLock, PrefKeys::kUseClickLock, value);
}

void GlobalPrefsClass::SetAlwaysAutoPlay(bool value)
{
    SetBoolean(mAlwaysAutoPlay, PrefKeys::kAlwaysAutoPlay, value);
}

void GlobalPrefsClass::SetConfirmNewGame(bool value)
{
    SetBoolean(mConfirmNewGame, PrefKeys::kConfirmNewGame, value);
}

void GlobalPrefsClass::SetShowScoreCumulative(bool value)
{
    SetBoolean(mShowScoreCumulative, PrefKeys::kShowScoreCumulative, value);
}

void GlobalPrefsClass::SetShowMoves(bool value)
{
    SetBoolean(mShowMoves, PrefKeys::kShowMoves, value);
}
