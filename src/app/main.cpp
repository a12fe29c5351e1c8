// Quintell: a patience program. Start-up and shut-down; everything else runs
// on the event loop.
#include "app/App.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    App* app = App::Startup();
    int code = app->Event_Open();
    if (code == 0) {
        App::QuitOnTerminationSignals();
        code = application.exec();
    }
    App::Shutdown();
    return code;
}
