/*
 * Holds the eleven preferences in fields and moves them between those fields and the preferences
 * database, driven by kKeys, which pairs each stored key with a member pointer and, for numbers, a
 * range check. LoadPrefs converts each stored value into its field and records it in mInFile, or
 * marks the key in mUnread when the read failed. Setters change one field and send that key at
 * once through Write. SavePrefs, also run by Release, compares every readable field with mInFile
 * to split changed values from restated ones.
 */
#include "store/GlobalPrefsClass.h"

#include "store/PrefKeys.h"
#include "store/PrefsDatabaseClass.h"
#include "store/StoreGlobals.h"

GlobalPrefsClass::GlobalPrefsClass()
    : mCardBack(kDefaultCardBack),
      mBackgroundColor(QColor(kDefaultBackgroundColor)),
      mSaveGames(kDefaultSaveGames),
      mAlwaysAutoPlay(false),
      mShowTimer(true),
      mShowScore(true),
      mShowGameLoadedMessage(true),
      mUseClickLock(false),
      mConfirmNewGame(true),
      mShowScoreCumulative(true),
      mShowMoves(true)
{}

// Only card back and save games carry a range check; every other entry takes whatever
// PrefsDatabaseClass converts.
const std::array<GlobalPrefsClass::Key, 11> GlobalPrefsClass::kKeys = {{
    {PrefKeys::kBackgroundColor, &GlobalPrefsClass::mBackgroundColor},
    {PrefKeys::kCardBack, &GlobalPrefsClass::mCardBack, &GlobalPrefsClass::IsValidCardBack},
    {PrefKeys::kSaveGames, &GlobalPrefsClass::mSaveGames, &GlobalPrefsClass::IsValidSaveGames},
    {PrefKeys::kAlwaysAutoPlay, &GlobalPrefsClass::mAlwaysAutoPlay},
    {PrefKeys::kShowScore, &GlobalPrefsClass::mShowScore},
    {PrefKeys::kShowScoreCumulative, &GlobalPrefsClass::mShowScoreCumulative},
    {PrefKeys::kShowTimer, &GlobalPrefsClass::mShowTimer},
    {PrefKeys::kShowMoves, &GlobalPrefsClass::mShowMoves},
    {PrefKeys::kShowGameLoadedMessage, &GlobalPrefsClass::mShowGameLoadedMessage},
    {PrefKeys::kConfirmNewGame, &GlobalPrefsClass::mConfirmNewGame},
    {PrefKeys::kUseClickLock, &GlobalPrefsClass::mUseClickLock},
}};

QVariant GlobalPrefsClass::Value(const Key& key) const
{
    // The enum is turned into its integer code before wrapping, so the QVariant holds an int32
    // rather than the enum type; for example, Ask goes out as 2.
    if (auto* field = std::get_if<SaveGames GlobalPrefsClass::*>(&key.field))
        return QVariant::fromValue(std::int32_t(this->*(*field))); // stored as its code
    return std::visit([this](auto field) { return QVariant::fromValue(this->*field); }, key.field);
}

void GlobalPrefsClass::Load(const Key& key, const QVariant& stored)
{
    using DB = PrefsDatabaseClass;
    if (auto* flag = std::get_if<bool GlobalPrefsClass::*>(&key.field)) {
        // Each conversion receives the field's present value, which during LoadPrefs is still the
        // constructor's default.
        this->*(*flag) = DB::PrefToBoolean(stored, this->*(*flag));
    } else if (auto* color = std::get_if<QColor GlobalPrefsClass::*>(&key.field)) {
        this->*(*color) = DB::PrefToColor(stored, this->*(*color));
    } else if (auto* number = std::get_if<std::int32_t GlobalPrefsClass::*>(&key.field)) {
        // The range check runs after conversion: a stored card back of 7 converts to 7,
        // IsValidCardBack rejects it, and the field keeps its value.
        const std::int32_t value = DB::PrefToInteger(stored, this->*(*number));
        if (!key.valid || key.valid(value))
            this->*(*number) = value;
    } else if (auto* choice = std::get_if<SaveGames GlobalPrefsClass::*>(&key.field)) {
        // The code is checked while it is still an integer, so mSaveGames only ever holds one of
        // the three enumerators; a stored 5 is dropped.
        const std::int32_t code = DB::PrefToInteger(stored, std::int32_t(this->*(*choice)));
        if (!key.valid || key.valid(code))
            this->*(*choice) = SaveGames(code);
    }
}

void GlobalPrefsClass::LoadPrefs()
{
    PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
    if (!db)
        return;
    for (const Key& key : kKeys) {
        const QString name = QLatin1String(key.key);
        const StoreRead<QVariant> stored = db->GetPref(name);
        if (!stored.IsRead()) {
            // Not what the file holds: the default stays, and is never
            // written back for it.
            mUnread.insert(name);
            continue;
        }
        // A good read clears an earlier failure, and mInFile takes the converted field value
        // rather than the raw stored one, so SavePrefs can compare it directly with Value(key).
        mUnread.erase(name);
        Load(key, stored.Value());
        mInFile[name] = Value(key);
    }
}

void GlobalPrefsClass::SavePrefs()
{
    PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
    if (!db)
        return;
    QList<std::pair<QString, QVariant>> changed;
    QList<std::pair<QString, QVariant>> unchanged;
    for (const Key& key : kKeys) {
        const QString name = QLatin1String(key.key);
        // A key still unread keeps its default, which must not overwrite what the file may hold.
        if (mUnread.count(name) > 0)
            continue;
        const QVariant value = Value(key);
        const auto known = mInFile.find(name);
        // A key with no entry in mInFile, neither read nor written yet, counts as changed.
        if (known == mInFile.end() || known->second != value)
            changed.append({name, value});
        else
            unchanged.append({name, value});
    }
    // What is as it was read goes to the file too, in its stored form, but
    // only if the file takes it at once: it is no change to wait for.
    db->RestatePrefs(unchanged);
    // mInFile is only updated after SetPrefs succeeds; on failure the same keys count as changed
    // again at the next SavePrefs.
    if (changed.isEmpty() || !db->SetPrefs(changed))
        return;
    for (const auto& [name, value] : changed)
        mInFile[name] = value;
}

void GlobalPrefsClass::Release()
{
    SavePrefs();
}

void GlobalPrefsClass::Write(const char* name)
{
    PrefsDatabaseClass* db = Globals::gPrefsDatabase.get();
    if (!db)
        return;
    for (const Key& key : kKeys) {
        // Keys are matched by string content, so a name with no entry writes nothing.
        if (qstrcmp(key.key, name) != 0)
            continue;
        // The player's own value: it is written whatever the file held.
        mUnread.erase(QLatin1String(key.key));
        const QVariant value = Value(key);
        // When SetPref fails, mInFile keeps its old value while the key has already left mUnread,
        // so SavePrefs will treat it as changed and try again.
        if (db->SetPref(QLatin1String(key.key), value))
            mInFile[QLatin1String(key.key)] = value;
        return;
    }
}

void GlobalPrefsClass::SetBackgroundColor(const QColor& color)
{
    if (!color.isValid())
        return;
    // color.rgb() carries alpha 0xFF, which the mask removes; for example, 0xFF26400D becomes
    // 0x26400D, the same form as kDefaultBackgroundColor.
    mBackgroundColor = QColor(color.rgb() & 0xFFFFFF);
    Write(PrefKeys::kBackgroundColor);
}

void GlobalPrefsClass::SetCardBack(std::int32_t cardBack)
{
    // An out-of-range value changes nothing and writes nothing.
    if (!IsValidCardBack(cardBack))
        return;
    mCardBack = cardBack;
    Write(PrefKeys::kCardBack);
}

void GlobalPrefsClass::SetSaveGames(std::int32_t code)
{
    if (!IsValidSaveGames(code))
        return;
    mSaveGames = SaveGames(code);
    Write(PrefKeys::kSaveGames);
}

void GlobalPrefsClass::SetSaveGames(SaveGames saveGames)
{
    // Passing through the code overload means an enum made from an out-of-range integer is
    // rejected too.
    SetSaveGames(std::int32_t(saveGames));
}

void GlobalPrefsClass::SetBoolean(bool& field, const char* key, bool value)
{
    // The value is written even when it equals the field, since Write ignores mInFile.
    field = value;
    Write(key);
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
