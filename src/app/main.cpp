// Quintell: a patience program. Start-up and shut-down; everything else runs
// on the event loop.
#include "app/App.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    App* app = App::Startup();
    // Before anything can show: a logout during start-up answers the message
    // that is up (the start ends with that message's own code), and once the
    // program runs it quits.
    App::QuitOnTerminationSignals();
    int code = app->Event_Open();
    // A second start on the same configuration has brought the running copy
    // forward and ends here, with 0.
    if (code == 0 && !app->HandedOver())
        code = application.exec();
    App::Shutdown();
    return code;
}
