#include "chat/ChatIcon.h"
#include "chat/ChatProgram.h"
#include "client/ClientOptions.h"
#include "client/ExitStatus.h"
#include "desktop/DesktopNotification.h"
#include "desktop/SingleInstance.h"
#include "net/LocalAddress.h"
#include "text/ProgramTranslation.h"
#include "text/TerminationSignals.h"
#include "text/WriteFaultSignals.h"

#include <QApplication>

#include <cstdio>

namespace {

QString usage() {
    return QCoreApplication::translate(
               "main",
               "Usage: tavrik-chat [--server ADDRESS[:PORT] --handle NAME [--port N] [--address "
               "A]]\n"
               "       tavrik-chat --help | --version\n"
               "Joins a Tavrik chat server from the desktop. Without --server and --handle a "
               "dialog\n"
               "asks, offering what was used last.\n") +
           ClientOptions::optionsHelp();
}

}  // namespace

int main(int argc, char** argv) {
    ignoreWriteFaultSignals();
    QApplication app(argc, argv);
    const ProgramTranslation translation(ProgramTranslation::kClient);
    QApplication::setApplicationName(ChatIcon::kThemeName);
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrik Chat"));
    QGuiApplication::setDesktopFileName(ChatIcon::kThemeName);
    QApplication::setWindowIcon(ChatIcon::programIcon());
    // The program lives in the tray: a hidden window or a closed dialog does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    std::optional<JoinRequest> fromCommandLine;
    if (app.arguments().size() > 1) {
        const ClientOptions options = ClientOptions::parse(app.arguments());
        if (options.help || options.version) {
            std::fputs(qPrintable(options.help
                                      ? usage()
                                      : ClientOptions::versionText(QStringLiteral("tavrik-chat"))),
                       stdout);
            return ExitStatus::kDone;
        }
        if (!options.error.isEmpty()) {
            std::fputs(qPrintable(QCoreApplication::translate(
                                      "main", "tavrik-chat: %1\nSee tavrik-chat --help .\n")
                                      .arg(options.error)),
                       stderr);
            return ExitStatus::kUsage;
        }
        fromCommandLine = JoinRequest{
            options.serverAddress, options.serverPort, options.handle,
            options.address.isEmpty() ? findLocalAddress() : options.address, options.port};
    }

    // A second start brings the running window up and ends.
    SingleInstance instance;
    if (!instance.claim()) {
        return ExitStatus::kDone;
    }

    DesktopNotification notification({QStringLiteral("Tavrik Chat"), ChatIcon::kThemeName,
                                      QCoreApplication::translate("main", "Show")});
    QStringList ownAddresses = hostIPv4Addresses();
    if (fromCommandLine && !ownAddresses.contains(fromCommandLine->ownAddress)) {
        ownAddresses.prepend(fromCommandLine->ownAddress);
    }
    ChatProgram program({JoinSettings::defaultFile(), ownAddresses}, notification);
    // exit(), not quit(): quit() first asks each window to close, and the chat window, which
    // closes into the tray, would refuse.
    QObject::connect(
        &program, &ChatProgram::finished, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::anotherStarted, &program,
                     [&program] { program.showWindow(); });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &program, &ChatProgram::quit);
    // The end of the desktop session, and any other way out of the event loop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program, &ChatProgram::leave);
    program.start(fromCommandLine);
    return app.exec();
}
