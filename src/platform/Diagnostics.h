#pragma once

#include <QLoggingCategory>

// What the program can tell about itself on standard error, for whoever
// looks into its behaviour from outside (and the tests that run it). Silent
// unless switched on, for example QT_LOGGING_RULES="quintell.*.info=true".
//
//   quintell.sheets   every message, question and sheet, once it is up and
//                     waits for its answer ("sheet up: <its message>")
//   quintell.games    every game dealt or resumed ("dealt: <game> deal <n>",
//                     "resumed: ..."), and the end of the Auto Play command
//                     ("auto play done: <game> moves <n>")
Q_DECLARE_LOGGING_CATEGORY(lcSheets)
Q_DECLARE_LOGGING_CATEGORY(lcGames)
