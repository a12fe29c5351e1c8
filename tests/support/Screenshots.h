#pragma once

// Pictures of windows for a person to look at. The tests that take them run
// only when QUINTELL_SCREENSHOT_DIR names a folder; run them on a real
// display, for example:
//
//   QT_QPA_PLATFORM=xcb QUINTELL_SCREENSHOT_DIR=/tmp/shots \
//     xvfb-run -a -s "-screen 0 1280x900x24" build/bin/windows_play_tests --gtest_filter='*Screenshots.*'
//
//     if (!Screenshots::Wanted())
//         GTEST_SKIP() << "QUINTELL_SCREENSHOT_DIR is not set";
//     EXPECT_TRUE(Screenshots::Save(window, QStringLiteral("finder-rules")));

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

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

} // namespace Screenshots
