#include "console/ConsoleProgram.h"
#include "console/StartOptions.h"
#include "ui/DesktopIdentity.h"
#include "ui/Form1.h"
#include "ui/SingleInstance.h"
#include "ui/SystemTrayLayer.h"
#include "ui/TerminationSignals.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    // Read before any application object: the console must never create the widget one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const StartOptions options = StartOptions::parse(arguments);
    if (options.help || !options.error.isEmpty()) {
        if (!options.error.isEmpty()) {
            std::fprintf(stderr, "tavrik-server: %s\n", qPrintable(options.error));
        }
        std::fputs(qPrintable(StartOptions::usage()), options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }
    if (options.dataHome) {
        const Outcome entered = enterDataHome();
        if (!entered.ok()) {
            std::fprintf(stderr, "tavrik-server: %s\n", qPrintable(entered.reason()));
            return 1;
        }
    }

    if (options.console) {
        QCoreApplication app(argc, argv);
        TerminationSignals termination;
        ConsoleProgram console(options);
        QObject::connect(&termination, &TerminationSignals::received, &console,
                         &ConsoleProgram::requestClose);
        return console.exec();
    }

    QApplication app(argc, argv);
    DesktopIdentity::apply();
    // The program lives in the tray: hiding the window or closing a box does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A second start brings the running program's window up and ends.
    SingleInstance instance;
    if (!instance.claim()) {
        return 0;
    }

    SystemTrayLayer tray;
    // Creating the window runs the load step. Until it is done, the signals end the program at
    // once: there is no member to tell yet.
    Form1 window(tray, QDir::current(), [] { QCoreApplication::exit(0); });
    QObject::connect(&instance, &SingleInstance::anotherStarted, &window, &Form1::showFromTray);
    TerminationSignals termination;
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
