// The Online and Help menus' web pages and the about box's link, handed to
// the desktop as on a player's machine: the desktop's opener (xdg-open) is
// looked up on the PATH and its answer is heard for ten seconds, while the
// program goes on. A page the desktop cannot open, at once or after a few
// seconds of trying, is reported on the front window by a caution sheet
// that names the whole address as text to copy; a page it opens brings no
// sheet. An opener still running after ten seconds has handed the page to a
// browser: it counts as opened, and it runs on, also when the program quits.

#include "ShellTestSupport.h"
#include "support/WaitUntil.h"

#include "windows/aux/AboutQuintellWindow.h"
#include "windows/aux/PrefsWindow.h"
#include "windows/finder/GameFinderWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>

#include <functional>
#include <optional>
#include <unistd.h>

namespace {

enum class Desktop { NoOpener, OpenerFails, OpenerOpens, OpenerFailsSlowly, OpenerWaitsThenFails };

const char* DesktopName(Desktop desktop)
{
    // clang-format off
    switch (desktop) {
    case Desktop::NoOpener: return "no xdg-open";
    case Desktop::OpenerFails: return "xdg-open finds no browser";
    case Desktop::OpenerOpens: return "xdg-open opens the page";
    case Desktop::OpenerFailsSlowly: return "xdg-open tries for seconds, then finds no browser";
    case Desktop::OpenerWaitsThenFails: return "xdg-open waits for the browser it started, which fails";
    }
    // clang-format on
    return "";
}

// A process as /proc tells it: its parent and its state ('Z' a zombie).
struct ProcessState
{
    pid_t parent = 0;
    char state = 0;
};

std::optional<ProcessState> ReadProcess(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state parent ...": the name may hold anything.
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessState{pid_t(fields[1].toInt()), fields[0][0]};
}

// The processes whose parent this test is, zombies included.
QList<pid_t> ChildrenOfThisProcess()
{
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        if (const std::optional<ProcessState> process = ReadProcess(pid); process && process->parent == ::getpid())
            children << pid;
    }
    return children;
}

class WebPages : public ShellTest::Fixture
{
public:
    void SetUp() override
    {
        ShellTest::Fixture::SetUp();
        // The real road to the desktop.
        WebSite::SetUrlOpener({});
        ASSERT_TRUE(mBin.isValid());
        for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER"}) {
            mSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("PATH", QFile::encodeName(mBin.path()));
    }

    void TearDown() override
    {
        for (const SavedVariable& saved : mSaved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
        ShellTest::Fixture::TearDown();
    }

    // Puts a stand-in xdg-open on the PATH that writes down the address it
    // is given and ends as a real one does: 0 when the page opened, 3 when
    // no browser could be found. The slow one takes seconds to find none, as
    // a real one with no browser does on a desktop: until the test lets it
    // go (Release), eight seconds at most. The one that waits writes down its
    // process id, and ends with 3 only once the test lets it go, as a
    // browser it started and waits for may end at any time. The slow one
    // and the one that waits mark their end (OpenerEnded).
    void SetDesktop(Desktop desktop)
    {
        const QString path = mBin.filePath(QStringLiteral("xdg-open"));
        for (const QString& file : {path, Log(), PidFile(), GoFile(), EndedFile()})
            QFile::remove(file);
        if (desktop == Desktop::NoOpener)
            return;
        QString text = QStringLiteral("#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(Log());
        if (desktop == Desktop::OpenerWaitsThenFails) {
            // Never longer than a minute, should the test stop meanwhile.
            text += QStringLiteral("echo $$ > '%1.new' && mv '%1.new' '%1'\n"
                                   "i=0\n"
                                   "while [ ! -e '%2' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i + 1)); done\n"
                                   "echo ended > '%3'\n")
                        .arg(PidFile(), GoFile(), EndedFile());
        }
        if (desktop == Desktop::OpenerFailsSlowly)
            text += QStringLiteral("i=0\n"
                                   "while [ ! -e '%1' ] && [ $i -lt 160 ]; do sleep 0.05; i=$((i + 1)); done\n"
                                   "echo ended > '%2'\n")
                        .arg(GoFile(), EndedFile());
        text += desktop == Desktop::OpenerOpens ? QStringLiteral("exit 0\n") : QStringLiteral("exit 3\n");
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(text.toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString PidFile() const { return mBin.filePath(QStringLiteral("opener.pid")); }
    QString GoFile() const { return mBin.filePath(QStringLiteral("go")); }
    QString EndedFile() const { return mBin.filePath(QStringLiteral("ended")); }
    // The waiting opener's process id, once it has written it; else 0.
    pid_t OpenerPid() const
    {
        QFile file(PidFile());
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
    }
    // Lets the waiting opener end.
    void Release() const
    {
        QFile file(GoFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    bool OpenerEnded() const { return QFile::exists(EndedFile()); }
    // True while the process runs (is there, and no zombie).
    static bool Runs(pid_t pid)
    {
        const std::optional<ProcessState> process = ReadProcess(pid);
        return process && process->state != 'Z';
    }

    QString Log() const { return mBin.filePath(QStringLiteral("handed.txt")); }
    // The addresses the desktop was given.
    QStringList Handed() const
    {
        QFile file(Log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // True once the program listens to no opener any more: it has no child
    // process left, not even a zombie.
    static bool OpenersDone() { return ChildrenOfThisProcess().isEmpty(); }

    struct SavedVariable
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir mBin;
    std::vector<SavedVariable> mSaved;
};

TEST_F(WebPages, APageTheDesktopCannotOpenIsReportedWithItsAddressToCopy)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}});
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    AboutQuintellWindow* about = AboutQuintellWindow::Instance();
    about->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));

    auto menu = [finder](const char* menuName, const char* item) {
        return [finder, menuName, item] {
            QApplication::setActiveWindow(finder);
            EXPECT_TRUE(MainMenuBar::Instance()->Choose(
                MainMenuBar::Instance()->FindItem(QLatin1String(menuName), QLatin1String(item))));
        };
    };
    const struct
    {
        const char* what;
        std::function<void()> choose;
        QWidget* front;
        const char* address;
    } pages[] = {
        {"Online, Visit", menu("OnlineMenu", "OnlineVisitQuintell"), finder, "https://quintell.example/"},
        {"Online, Check for Update", menu("OnlineMenu", "OnlineCheckforUpdate"), finder,
         "https://quintell.example/upgrade/?version=1.2.1"},
        {"Online, Get Upgrade Notices", menu("OnlineMenu", "OnlineGetUpgradeNotices"), finder,
         "https://quintell.example/elist/"},
        {"Online, Tell Friends", menu("OnlineMenu", "OnlineTellFriends"), finder, "https://quintell.example/share/"},
        {"Help, Contact Support", menu("HelpMenu", "HelpContactCorvane"), finder, "https://quintell.example/contact/"},
        {"the about box's link",
         [about] {
             QApplication::setActiveWindow(about);
             QTest::mousePress(about->URLStaticText, Qt::LeftButton, {}, QPoint(150, 8));
             QTest::mouseRelease(about->URLStaticText, Qt::LeftButton, {}, QPoint(150, 8));
         },
         about, "https://quintell.example/"},
    };

    for (const Desktop desktop : {Desktop::NoOpener, Desktop::OpenerFails, Desktop::OpenerOpens}) {
        for (const auto& page : pages) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(page.what), QLatin1String(DesktopName(desktop)))
                             .toStdString());
            ASSERT_NO_FATAL_FAILURE(SetDesktop(desktop));
            mMessages.clear();
            mMessageParents.clear();
            page.choose();
            // The desktop's answer comes when its opener ends.
            ASSERT_TRUE(QTest::qWaitFor(OpenersDone, 20000));
            if (desktop == Desktop::OpenerFails) {
                ASSERT_TRUE(QTest::qWaitFor([this] { return !mMessages.empty(); }));
            }
            Settle();
            if (desktop != Desktop::NoOpener) {
                EXPECT_EQ(Handed(), QStringList{QLatin1String(page.address)});
            }
            if (desktop == Desktop::OpenerOpens) {
                EXPECT_TRUE(mMessages.empty());
                continue;
            }
            ASSERT_EQ(mMessages.size(), 1u);
            const Platform::MessageDialog& sheet = mMessages[0];
            EXPECT_EQ(sheet.icon, Platform::MessageIcon::Caution);
            EXPECT_TRUE(sheet.message.contains(QLatin1String(page.address))) << sheet.message.toStdString();
            EXPECT_TRUE(sheet.selectableText);
            EXPECT_EQ(mMessageParents[0], page.front);
        }
    }
}

// xdg-open with no browser tries every way it knows before it fails, which
// takes it seconds: the failure is reported all the same, on the window the
// page was asked from, and the program goes on meanwhile (the command has
// returned while the opener still tries, and the next command works).
TEST_F(WebPages, AnOpenerThatFailsAfterSecondsIsReportedWhileTheProgramGoesOn)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}});
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    MainMenuBar* bar = MainMenuBar::Instance();

    const struct
    {
        const char* item;
        const char* address;
    } pages[] = {
        {"OnlineVisitQuintell", "https://quintell.example/"},
        {"OnlineCheckforUpdate", "https://quintell.example/upgrade/?version=1.2.1"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.item);
        ASSERT_NO_FATAL_FAILURE(SetDesktop(Desktop::OpenerFailsSlowly));
        mMessages.clear();
        mMessageParents.clear();
        QApplication::setActiveWindow(finder);
        ASSERT_TRUE(bar->Choose(bar->FindItem(QStringLiteral("OnlineMenu"), QLatin1String(page.item))));
        EXPECT_FALSE(OpenerEnded()) << "the command waited for the opener";

        // Meanwhile the player opens the preferences.
        ASSERT_TRUE(bar->Choose(bar->FindItem(QStringLiteral("GameMenu"), QStringLiteral("ApplePreferences"))));
        ASSERT_NE(Globals::gPrefsWindow, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Globals::gPrefsWindow.data()));
        EXPECT_FALSE(OpenerEnded()) << "the preferences waited for the opener";
        EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
        Globals::gPrefsWindow->close();
        Settle();
        EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();

        // The opener finds no browser.
        Release();
        ASSERT_TRUE(WaitUntil([this] { return !mMessages.empty(); }, 30000)) << "the failure was not reported";
        EXPECT_TRUE(OpenerEnded());
        ASSERT_TRUE(WaitUntil(OpenersDone, 30000));
        Settle();
        EXPECT_EQ(Handed(), QStringList{QLatin1String(page.address)});
        ASSERT_EQ(mMessages.size(), 1u) << MessageTexts().join(" | ").toStdString();
        const Platform::MessageDialog& sheet = mMessages[0];
        EXPECT_EQ(sheet.icon, Platform::MessageIcon::Caution);
        EXPECT_TRUE(sheet.message.contains(QLatin1String(page.address))) << sheet.message.toStdString();
        EXPECT_TRUE(sheet.selectableText);
        EXPECT_EQ(mMessageParents[0], finder);
    }
}

// A browser that xdg-open starts may keep it waiting in the foreground, and
// the browser's end says nothing of the page: after ten seconds the opener
// counts as opened, is no child of the program any more, and nothing is
// reported when it ends with a failure later.
TEST_F(WebPages, AnOpenerStillRunningAfterTenSecondsCountsAsOpened)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}});
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_NE(finder, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetDesktop(Desktop::OpenerWaitsThenFails));
    QApplication::setActiveWindow(finder);
    ASSERT_TRUE(MainMenuBar::Instance()->Choose(
        MainMenuBar::Instance()->FindItem(QStringLiteral("OnlineMenu"), QStringLiteral("OnlineVisitQuintell"))));

    ASSERT_TRUE(WaitUntil([this] { return OpenerPid() > 0; }, 20000)) << "the opener never started";
    // Up to the ten seconds, and a busy machine's share more.
    ASSERT_TRUE(WaitUntil(OpenersDone, 40000)) << "the program still waits for the opener";
    Settle();
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
    const pid_t opener = OpenerPid();
    EXPECT_TRUE(Runs(opener)) << "the opener was stopped";
    EXPECT_EQ(Handed(), QStringList{QStringLiteral("https://quintell.example/")});

    Release();
    ASSERT_TRUE(WaitUntil([opener] { return !Runs(opener); }, 20000)) << "the opener did not end";
    // A program still listening would hear the end in the event loop's next
    // round, and report the failure in the round after.
    ASSERT_TRUE(UntilPostedDelivered());
    ASSERT_TRUE(UntilPostedDelivered());
    Settle();
    EXPECT_TRUE(mMessages.empty()) << MessageTexts().join(" | ").toStdString();
    EXPECT_TRUE(OpenersDone()) << "a child of the program is left behind";
}

// The program quits (the Quit command, then the end of main) while the
// opener still runs: the opener is not stopped with it.
TEST_F(WebPages, QuittingLeavesARunningOpenerRunning)
{
    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}});
    ASSERT_NO_FATAL_FAILURE(SetDesktop(Desktop::OpenerWaitsThenFails));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mConfig->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(APP_PAGE_OPENER), {});
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not quit";
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(errors.contains("failed:") || errors.contains("dialog:")) << errors.toStdString();

    ASSERT_TRUE(QTest::qWaitFor([this] { return OpenerPid() > 0; }, 20000))
        << "the opener never started, or was stopped";
    EXPECT_TRUE(Runs(OpenerPid())) << "the opener was stopped";
    Release();
    EXPECT_TRUE(QTest::qWaitFor([this] { return OpenerEnded(); }, 20000)) << "the opener was stopped";
    EXPECT_EQ(Handed(), QStringList{QStringLiteral("https://quintell.example/")});
}

} // namespace
