#pragma once

#include <QString>

// Every key of the Prefs table, with its type and what a reader does when the
// key has no row. Values are written with PrefsDatabaseClass::SetPref and read
// with GetPref, which yields an invalid QVariant for an absent key; convert
// with PrefsDatabaseClass::PrefToInteger / PrefToBoolean / PrefToColor /
// PrefToText, which also fall back on a stored text that holds no valid value.
namespace PrefKeys {

// The eleven typed preferences, kept by GlobalPrefsClass (read once at
// start-up, written at once by its setters and all again at shut-down).
inline constexpr char kBackgroundColor[] = "BackgroundColor";             // Color, #26400D
inline constexpr char kCardBack[] = "CardBack";                           // Integer 0-3, 0
inline constexpr char kSaveGames[] = "SaveGames";                         // Integer 0-2, 2
inline constexpr char kAlwaysAutoPlay[] = "AlwaysAutoPlay";               // Boolean, false
inline constexpr char kShowScore[] = "ShowScore";                         // Boolean, true
inline constexpr char kShowScoreCumulative[] = "ShowScoreCumulative";     // Boolean, true
inline constexpr char kShowTimer[] = "ShowTimer";                         // Boolean, true
inline constexpr char kShowMoves[] = "ShowMoves";                         // Boolean, true
inline constexpr char kShowGameLoadedMessage[] = "ShowGameLoadedMessage"; // Boolean, true
inline constexpr char kConfirmNewGame[] = "ConfirmNewGame";               // Boolean, true
inline constexpr char kUseClickLock[] = "UseClickLock";                   // Boolean, false

// Keys owned by the windows and the shell, read directly with GetPref.
inline constexpr char kCurrentGame[] = "CurrentGame";           // String; absent or empty: "Klondike Deal 1"
inline constexpr char kRanOnce[] = "RanOnce";                   // String "Yes"; absent: first run
inline constexpr char kShowRulesSidebar[] = "ShowRulesSidebar"; // Boolean; absent reads as false
inline constexpr char kPlayWindowPosX[] = "PlayWindowPosX";     // Integer each; absent: designed frame
inline constexpr char kPlayWindowPosY[] = "PlayWindowPosY";
inline constexpr char kPlayWindowWidth[] = "PlayWindowWidth";
inline constexpr char kPlayWindowHeight[] = "PlayWindowHeight";
inline constexpr char kGameFinderWindowPosX[] = "GameFinderWindowPosX";
inline constexpr char kGameFinderWindowPosY[] = "GameFinderWindowPosY";
inline constexpr char kGameFinderWindowWidth[] = "GameFinderWindowWidth";
inline constexpr char kGameFinderWindowHeight[] = "GameFinderWindowHeight";
inline constexpr char kGameFinderWindowTabIndex[] = "GameFinderWindowTabIndex"; // Integer; absent: designed tab
inline constexpr char kHelpWindowPosX[] = "HelpWindowPosX";
inline constexpr char kHelpWindowPosY[] = "HelpWindowPosY";
inline constexpr char kHelpWindowWidth[] = "HelpWindowWidth";
inline constexpr char kHelpWindowHeight[] = "HelpWindowHeight";

// Integer per game: the highest server row number of the winnable deals
// received for that game; absent reads as 0. The game's display name follows
// the prefix unchanged, blanks included.
inline constexpr char kHighestServerIDPrefix[] = "HighestServerID-";
inline QString HighestServerIDKey(const QString& gameName)
{
    return QLatin1String(kHighestServerIDPrefix) + gameName;
}

// String, kept by the store: a notice of what became of a damaged
// preferences file that the player has not answered yet (written with the
// whole file that takes the damaged one's place, emptied once answered), so
// that a start after a kill tells it; absent or empty: none owed.
inline constexpr char kOwedNotice[] = "OwedNotice";

// String: the base address of the winnable-deal web service (scheme, host and
// optional port, no path). Nothing in the program writes it; tests and a
// local demo store the stand-in server's address here. Absent or empty:
// kWinnableDealServerDefault.
inline constexpr char kWinnableDealServer[] = "WinnableDealServer";
inline constexpr char kWinnableDealServerDefault[] = "http://quintell.example";

} // namespace PrefKeys
