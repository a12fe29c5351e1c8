#pragma once

// The kill tests' driver: a child program that writes without pause (see
// support/KillChild.h for its side) is killed at a random moment, round
// after round, over the same files. Each round starts the child, reads the
// lines it acknowledges as they come, kills it after a random number of
// them and a short random pause (or, when the number drawn is 0, during
// its start-up after a random pause), waits for it and reaps it, and hands
// the round to the test's check, which looks at the files. The child must
// have died of the kill, with no failure and no message box on its
// standard error. The harness counts where the kills landed.
//
//     KillHarness kills({.program = MY_WRITER, .rounds = 20, .seed = 7});
//     kills.Run([&](int) { return QStringList{path}; },
//               [&](const KillHarness::Round& round) { Verify(round.lines); return !HasFailure(); });
//     kills.RecordWhereKillsLanded();

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

class KillHarness
{
public:
    struct Options
    {
        QString program;
        // The child's XDG_CONFIG_HOME, when given (its preferences file).
        QString configFolder = {};
        int rounds = 20;
        std::uint32_t seed = 1;
        // Acknowledged lines before a kill, drawn from fewestLines to
        // mostLines; then a pause of 0 to longestPause ms. A round that
        // draws 0 lines is killed 0 to longestStartUpPause ms after the
        // start instead.
        int fewestLines = 1;
        int mostLines = 12;
        int longestPause = 4;
        int longestStartUpPause = 0;
        // How long to wait for each line and for the end, in ms.
        int wait = 10000;
    };

    // One acknowledged line: "K step" or "K step value".
    struct Line
    {
        char kind = 0;
        int step = 0;
        qint32 value = 0;
    };

    struct Round
    {
        int index = 0;
        QList<Line> lines; // every whole line the child printed, in order
        QByteArray errors; // its standard error
    };

    explicit KillHarness(Options options);

    // Runs the rounds: the child gets arguments(round) each time. After each
    // kill, check(round) looks at the files; false stops the rounds. The
    // rounds stop too at the harness's own fatal failure (test with
    // HasFatalFailure).
    void Run(const std::function<QStringList(int round)>& arguments, const std::function<bool(const Round&)>& check);

    // The whole lines of a child's output; the unfinished last one, and any
    // line not of the form, left out.
    static QList<Line> ParseLines(const QByteArray& output);

    // Where the kills landed: for each kind of write, the rounds whose last
    // acknowledged line was of that kind ("start-up": none yet).
    const std::map<std::string, int>& KillsAfter() const { return mKillsAfter; }
    int RoundsRun() const { return mRoundsRun; }
    // Records them as properties of the running test ("killed after G").
    void RecordWhereKillsLanded() const;

private:
    // One round; false when it failed fatally.
    bool RunRound(int index, const QStringList& arguments, Round& round);

    Options mOptions;
    QProcessEnvironment mEnvironment;
    std::mt19937 mRandom;
    std::map<std::string, int> mKillsAfter;
    int mRoundsRun = 0;
};
