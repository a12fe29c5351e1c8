// The Online and Help menus' web pages and the about box's link, handed to
// the desktop as on a player's machine: the desktop's opener (xdg-open) is
// looked up on the PATH and its answer is waited for. A page the desktop
// cannot open is reported on the front window by a caution sheet that names
// the whole address as text to copy; a page it opens brings no sheet.

#include "ShellTestSupport.h"

#include "windows/aux/AboutQuintellWindow.h"
#include "windows/finder/GameFinderWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>

#include <functional>

namespace {

enum class Desktop { NoOpener, OpenerFails, OpenerOpens };

const char* DesktopName(Desktop desktop)
{
    switch (desktop) {
    case Desktop::NoOpener: return "no xdg-open";
    case Desktop::OpenerFails: return "xdg-open finds no browser";
    case Desktop::OpenerOpens: return "xdg-open opens the page";
    }
    return "";
}

class WebPages : public ShellTest::Fixture
{
public:
    void SetUp() override
    {
        ShellTest::Fixture::SetUp();
        // The real road to the desktop, with sheets recorded with their window.
        WebSite::SetUrlOpener({});
        Platform::SetMessageAnswerer([this](QWidget* parent, const Platform::MessageDialog& dialog) {
            mMessages.push_back(dialog);
            mParents.push_back(parent);
            return Platform::MessageAnswer::Action;
        });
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
    // no browser could be found.
    void SetDesktop(Desktop desktop)
    {
        const QString path = mBin.filePath(QStringLiteral("xdg-open"));
        QFile::remove(path);
        QFile::remove(Log());
        if (desktop == Desktop::NoOpener)
            return;
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                         .arg(Log(), desktop == Desktop::OpenerOpens ? QStringLiteral("0") : QStringLiteral("3"))
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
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
    // True once no opener the program started is still running.
    static bool OpenersDone()
    {
        return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty();
    }

    struct SavedVariable
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir mBin;
    std::vector<SavedVariable> mSaved;
    std::vector<QWidget*> mParents;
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
        {"Help, Contact Support", menu("HelpMenu", "HelpContactCorvane"), finder,
         "https://quintell.example/contact/"},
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
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(page.what), QLatin1String(DesktopName(desktop)))
                             .toStdString());
            ASSERT_NO_FATAL_FAILURE(SetDesktop(desktop));
            mMessages.clear();
            mParents.clear();
            page.choose();
            // The desktop's answer comes when its opener ends.
            ASSERT_TRUE(QTest::qWaitFor(OpenersDone));
            if (desktop == Desktop::OpenerFails)
                ASSERT_TRUE(QTest::qWaitFor([this] { return !mMessages.empty(); }));
            Settle();
            if (desktop != Desktop::NoOpener)
                EXPECT_EQ(Handed(), QStringList{QLatin1String(page.address)});
            if (desktop == Desktop::OpenerOpens) {
                EXPECT_TRUE(mMessages.empty());
                continue;
            }
            ASSERT_EQ(mMessages.size(), 1u);
            const Platform::MessageDialog& sheet = mMessages[0];
            EXPECT_EQ(sheet.icon, Platform::MessageIcon::Caution);
            EXPECT_TRUE(sheet.message.contains(QLatin1String(page.address))) << sheet.message.toStdString();
            EXPECT_TRUE(sheet.selectableText);
            EXPECT_EQ(mParents[0], page.front);
        }
    }
}

} // namespace
