#pragma once

#include <QLoggingCategory>

// What the program can tell about itself on standard error, for whoever
// looks into its behaviour from outside (and the tests that run it). Silent
// unless switched on, for example QT_LOGGING_RULES="quintell.*.info=true".
//
//   quintell.sheets   every message, question and sheet, once it is up and
//                     waits for its answer ("sheet up: <its message>"); the
//                     play-deal-number sheet by its title ("sheet up: Play
//                     Game Number"), the sync sheet by its page ("sheet up:
//                     Syncing with server", then "sheet up: Sync Complete:
//                     <the result>" or "sheet up: Sync Error: <why>"), the
//                     colour picker as "sheet up: Select Color"; and a
//                     message or question once it is answered and gone
//                     ("sheet answered: <its message>")
//   quintell.games    every game dealt or resumed ("dealt: <game> deal <n>",
//                     "resumed: ..."), and the end of the Auto Play command
//                     ("auto play done: <game> moves <n>")
//   quintell.store    every statement on the preferences file that failed,
//                     with SQLite's code and text and what the store did
//                     with it ("a write failed: 5 database is locked -
//                     kept for the file")
Q_DECLARE_LOGGING_CATEGORY(lcSheets)
Q_DECLARE_LOGGING_CATEGORY(lcGames)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
