// Online > Check for Update... on a desktop whose opener (xdg-open) finds no
// browser: a caution sheet on the front window names the whole address, as
// text the player can select and copy.

#include "DesktopProgram.h"

#include "windows/finder/GameFinderWindow.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

using WebPageSheet = DesktopTest::Fixture;

// Puts a folder in front of the PATH while it lives.
struct PathInFront
{
    explicit PathInFront(const QString& folder) : saved(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ':' + saved);
    }
    ~PathInFront() { qputenv("PATH", saved); }
    QByteArray saved;
};

TEST_F(WebPageSheet, AnAddressNoBrowserTakesIsShownOnTheFrontWindow)
{
    // The desktop's opener, as where no browser is set up: it ends with
    // "a required tool could not be found".
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const PathInFront onPath(bin.path());
    WebSite::SetUrlOpener({});

    Prepare({{QStringLiteral("RanOnce"), QStringLiteral("Yes")}});
    ASSERT_EQ(Open(), 0);
    GameFinderWindow* finder = Globals::GameFinderWindowObject();
    ASSERT_TRUE(Front(finder));

    QString name;
    std::uint32_t holder = 0;
    QStringList texts;
    bool read = false;
    const bool shown = WithSheet(
        [finder, &read] {
            EXPECT_TRUE(MainMenuBar::Instance()->Choose(MainMenuBar::Instance()->FindItem(
                QStringLiteral("OnlineMenu"), QStringLiteral("OnlineCheckforUpdate"))));
            // The opener's answer comes a moment later; its sheet is read
            // and dismissed meanwhile.
            WaitUntil([&read] { return read && !QApplication::activeModalWidget(); }, 5000);
        },
        [&](QWidget* sheet) {
            read = true;
            name = X11Properties::WindowName(sheet);
            holder = X11Properties::TransientFor(DesktopTest::Id(sheet));
            for (const QLabel* label : sheet->findChildren<QLabel*>()) {
                if (label->textInteractionFlags() & Qt::TextSelectableByKeyboard)
                    texts << label->text();
            }
        });
    ASSERT_TRUE(shown) << "nothing told the player the page did not open";
    EXPECT_EQ(name, QStringLiteral("Quintell"));
    EXPECT_EQ(holder, DesktopTest::Id(finder));
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("https://quintell.example/upgrade/?version=1.2.1")))
        << texts.join(" | ").toStdString();
}

} // namespace
