#include "ui/Form1.h"
#include "ui/SystemTrayLayer.h"
#include "ui/TerminationSignals.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program lives in the tray: hiding the window or closing a box does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    TerminationSignals termination;
    SystemTrayLayer tray;
    // Creating the window runs the load step.
    Form1 window(tray, QDir::current(), [] { QCoreApplication::exit(0); });
    QObject::connect(&termination, &TerminationSignals::received, &window,
                     &Form1::runCloseHandling);
    // The desktop session's end, and any other way out of the event loop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &Form1::runCloseHandling);
    // Ended already during the load step (from a box it showed): no event loop to run.
    if (window.hasEnded()) {
        return 0;
    }
    return app.exec();
}
