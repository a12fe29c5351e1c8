#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <variant>

// "Save games": what becomes of a game in progress when the play window
// closes or another game starts. The values are the codes stored under
// "SaveGames".
enum class SaveGames : std::int32_t {
    Always = 0, // saved without a question
    Never = 1,  // counted as lost without a question
    Ask = 2,    // "Ask me": the player chooses
};

// The eleven user preferences that the preferences window offers and that the
// table, the cards, the counters and the play window consult while a game is
// played. Getters are plain field reads; each setter stores its value and
// writes it at once through Globals::gPrefsDatabase. LoadPrefs reads them
// once at start-up; Release writes all eleven again at shut-down. A value
// that is what the file was last known to hold, as the program read it (a
// key with no row reads as its default) or last wrote it, is no change: it
// is written only if the file takes it at once, never waited for nor kept,
// so that a quit that changed nothing waits for nothing and loses nothing.
// A preference whose read failed (the file could not be read then) keeps
// its default for the run and is never written back, unless the player sets
// it: the file may hold another value.
//
// A stored value outside its range, or one that holds no value of its type,
// is not taken over: the preference keeps its default. Setters ignore such
// values as well.
//
// Single instance: Globals::gPrefs (store/StoreGlobals.h).
class GlobalPrefsClass
{
public:
    static constexpr std::int32_t kDefaultCardBack = 0; // 0 red, 1 black, 2 green, 3 blue
    static constexpr QRgb kDefaultBackgroundColor = 0x26400D;
    static constexpr SaveGames kDefaultSaveGames = SaveGames::Ask;

    // Sets the eleven defaults; reads nothing.
    GlobalPrefsClass();

    // Reads the eleven keys through Globals::gPrefsDatabase; with no database
    // the defaults stay, and so does each one whose read failed.
    void LoadPrefs();
    // Writes the eleven keys: those whose value differs from what the file
    // was last known to hold in one transaction (kept for the file when it
    // cannot take them now), the others only if the file takes them at once.
    // One whose read failed and that the player did not set is not written.
    void SavePrefs();
    // The shut-down step, made while the database is still open: SavePrefs.
    void Release();

    QColor GetBackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const QColor& color);
    std::int32_t GetCardBack() const { return mCardBack; }
    void SetCardBack(std::int32_t cardBack);
    SaveGames GetSaveGames() const { return mSaveGames; }
    void SetSaveGames(SaveGames saveGames);
    // By its stored code; a code of no choice is ignored.
    void SetSaveGames(std::int32_t code);
    bool GetShowGameLoadedMessage() const { return mShowGameLoadedMessage; }
    void SetShowGameLoadedMessage(bool value);
    bool GetShowScore() const { return mShowScore; }
    bool GetShowTimer() const { return mShowTimer; }
    bool GetUseClickLock() const { return mUseClickLock; }
    void SetShowScore(bool value);
    void SetShowTimer(bool value);
    void SetUseClickLock(bool value);
    bool GetAlwaysAutoPlay() const { return mAlwaysAutoPlay; }
    void SetAlwaysAutoPlay(bool value);
    bool GetConfirmNewGame() const { return mConfirmNewGame; }
    void SetConfirmNewGame(bool value);
    bool GetShowScoreCumulative() const { return mShowScoreCumulative; }
    void SetShowScoreCumulative(bool value);
    bool GetShowMoves() const { return mShowMoves; }
    void SetShowMoves(bool value);

    static bool IsValidCardBack(std::int32_t cardBack) { return cardBack >= 0 && cardBack <= 3; }
    // True for the code of a SaveGames choice.
    static bool IsValidSaveGames(std::int32_t code)
    {
        return code == std::int32_t(SaveGames::Always) || code == std::int32_t(SaveGames::Never)
               || code == std::int32_t(SaveGames::Ask);
    }

private:
    // One preference: its key, the field that holds it, and for a number
    // (a code) which values it takes.
    struct Key
    {
        const char* key;
        std::variant<bool GlobalPrefsClass::*, std::int32_t GlobalPrefsClass::*, QColor GlobalPrefsClass::*,
                     SaveGames GlobalPrefsClass::*>
            field;
        bool (*valid)(std::int32_t) = nullptr;
    };
    static const std::array<Key, 11> kKeys;

    QVariant Value(const Key& key) const;
    // Reads one preference into its field (a value out of range or of no
    // valid form leaves the field as it is).
    void Load(const Key& key, const QVariant& stored);
    // Writes one preference at once (a setter's change).
    void Write(const char* key);
    void SetBoolean(bool& field, const char* key, bool value);

    std::int32_t mCardBack;
    QColor mBackgroundColor;
    SaveGames mSaveGames;
    bool mAlwaysAutoPlay;
    bool mShowTimer;
    bool mShowScore;
    bool mShowGameLoadedMessage;
    bool mUseClickLock;
    bool mConfirmNewGame;
    bool mShowScoreCumulative;
    bool mShowMoves;
    // What the file was last known to hold, key by key, as the program
    // reads it: the value read, or the last value written.
    std::map<QString, QVariant> mInFile;
    // The keys whose read failed and that the player has not set since.
    std::set<QString> mUnread;
};
