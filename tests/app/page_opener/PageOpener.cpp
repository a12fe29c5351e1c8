// The web page test's child: the program started as main() starts it, which
// opens the site from the Online menu and at once quits as the Quit command
// does, while the desktop's opener (the test's stand-in) still runs. Any
// dialog is printed to standard error and answered with its default button.

#include "app/App.h"
#include "platform/MainMenuBar.h"
#include "platform/MenuItem.h"
#include "platform/MessageDialog.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Platform::SetMessageAnswerer([](QWidget*, const Platform::MessageDialog& dialog) {
        std::fprintf(stderr, "dialog: %s\n", qUtf8Printable(dialog.message));
        return Platform::MessageAnswer::Action;
    });

    App* app = App::Startup();
    int code = app->Event_Open();
    if (code == 0) {
        QTimer::singleShot(0, [] {
            MainMenuBar* bar = MainMenuBar::Instance();
            if (!bar->Choose(bar->FindItem(QStringLiteral("OnlineMenu"), QStringLiteral("OnlineVisitQuintell"))))
                std::fprintf(stderr, "failed: Online, Visit was refused\n");
            if (!App::Instance()->Quit())
                std::fprintf(stderr, "failed: the quit was refused\n");
            QCoreApplication::quit();
        });
        code = application.exec();
    }
    App::Shutdown();
    return code;
}
