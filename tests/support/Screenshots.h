#pragma once

// Pictures of windows for a person to look at. The tests that take them run
// only when QUINTELL_SCREENSHOT_DIR names a folder; run them on a real
// display, for example:
//
//   export QT_QPA_PLATFORM=xcb QUINTELL_SCREENSHOT_DIR=/tmp/shots
//   xvfb-run -a -s "-screen 0 1280x900x24" build/bin/windows_play_tests --gtest_filter='*Screenshots.*'
//
//     if (!Screenshots::Wanted())
//         GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
//     EXPECT_TRUE(Screenshots::Save(window, QStringLiteral("finder-rules")));

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace Screenshots {

// The folder named by QUINTELL_SCREENSHOT_DIR; empty when no pictures are wanted.
inline QString Folder()
{
    return qEnvironmentVariable("QUINTELL_SCREENSHOT_DIR");
}

// True when pictures are wanted; the folder then exists.
inline bool Wanted()
{
    if (Folder().isEmpty())
        return false;
    QDir().mkpath(Folder());
    return true;
}

// Writes the picture as <name>.png into the folder; a failure names the file.
inline testing::AssertionResult Save(const QPixmap& picture, const QString& name)
{
    const QString path = QDir(Folder()).filePath(name + QStringLiteral(".png"));
    if (picture.save(path))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "cannot write " << path.toStdString();
}

// The same with the widget as it is drawn now.
inline testing::AssertionResult Save(QWidget* widget, const QString& name)
{
    return Save(widget->grab(), name);
}

// Waits until the widget's window is on the screen (its first expose has
// come), then lets Qt lay out and paint what is pending; true when it shows.
inline bool Shown(QWidget* widget)
{
    const bool exposed = QTest::qWaitForWindowExposed(widget->window());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return exposed;
}

// Runs `shoot` on the modal sheet or box once it is up and on the screen,
// from inside its wait for an answer: call it, then do what shows the sheet.
// `shoot` answers the sheet. A sheet that never comes is a failure.
inline void WhenModalShows(const QString& what, std::function<void(QWidget*)> shoot)
{
    auto* look = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(look, &QTimer::timeout, [look, clock, what, shoot] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool up = modal && modal->windowHandle() && modal->windowHandle()->isExposed();
        if (!up && clock->elapsed() < 10000)
            return;
        look->stop();
        look->deleteLater();
        delete clock;
        if (!up) {
            ADD_FAILURE() << "no sheet came up for " << what.toStdString();
            return;
        }
        QCoreApplication::sendPostedEvents();
        shoot(modal);
    });
    look->start(10);
}

} // namespace Screenshots
