#include "chat/ChatIcon.h"
#include "chat/ChatProgram.h"
#include "client/ClientOptions.h"
#include "client/ExitStatus.h"
#include "desktop/DesktopNotification.h"
#include "desktop/QtArguments.h"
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

// Qt's own options, with their values, apart from the program's.
struct SplitArguments {
    QStringList qt;
    QStringList own;
};

SplitArguments split(int argc, char** argv) {
    SplitArguments split;
    split.own << QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (QtArguments::isFlag(argument)) {
            split.qt << argument;
        } else if (QtArguments::takesValue(argument) && i + 1 < argc) {
            split.qt << argument << QString::fromLocal8Bit(argv[++i]);
        } else {
            split.own << argument;
        }
    }
    return split;
}

// The window, the tray and the session: the application object first, then the translation.
int runDesktop(const QStringList& qtOptions, const std::optional<ClientOptions>& options,
               char* programName) {
    QtArguments qtArguments{QByteArray(programName), qtOptions};
    QApplication app(qtArguments.argc(), qtArguments.argv());
    const ProgramTranslation translation(ProgramTranslation::kClient);
    QApplication::setApplicationName(ChatIcon::kThemeName);
    QApplication::setApplicationDisplayName(QCoreApplication::translate("main", "Tavrik Chat"));
    QGuiApplication::setDesktopFileName(ChatIcon::kThemeName);
    QApplication::setWindowIcon(ChatIcon::programIcon());
    // The program lives in the tray: a hidden window or a closed dialog does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    std::optional<JoinRequest> fromCommandLine;
    if (options) {
        fromCommandLine = JoinRequest{
            options->serverAddress, options->serverPort, options->handle,
            options->address.isEmpty() ? findLocalAddress() : options->address, options->port};
    }

    // A second start brings the running window up and ends.
    SingleInstance instance;
    if (!instance.claim()) {
        return ExitStatus::kDone;
    }

    DesktopNotification notification({QApplication::applicationDisplayName(), ChatIcon::kThemeName,
                                      QCoreApplication::translate("main", "Show")});
    QStringList ownAddresses = hostIPv4Addresses();
    if (fromCommandLine && !ownAddresses.contains(fromCommandLine->ownAddress)) {
        ownAddresses.prepend(fromCommandLine->ownAddress);
    }
    ChatProgram program({JoinSettings::defaultFile(), ownAddresses, ChatSession::kAnswerWaitMs,
                         ChatHistory::defaultFolder()},
                        notification);
    // exit(), not quit(): quit() first asks each window to close, and the chat window, which
    // closes into the tray, would refuse.
    QObject::connect(
        &program, &ChatProgram::finished, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::anotherStarted, &program,
                     &ChatProgram::showWindow);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &program, &ChatProgram::quit);
    // The end of the desktop session, and any other way out of the event loop.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program, &ChatProgram::leave);
    program.start(fromCommandLine);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    ignoreWriteFaultSignals();
    // Read before any application object: without a display the widget one would abort before
    // the help, the version or a mistake could be told. Only the core one says those.
    const SplitArguments arguments = split(argc, argv);
    std::optional<ClientOptions> options;
    if (arguments.own.size() > 1) {
        options = ClientOptions::parse(arguments.own);
    }
    const bool starts =
        !options || (options->error.isEmpty() && !options->help && !options->version);
    if (starts && QtArguments::hasDisplay(arguments.qt)) {
        return runDesktop(arguments.qt, options, argv[0]);
    }

    QCoreApplication app(argc, argv);
    const ProgramTranslation translation(ProgramTranslation::kClient);
    if (options && (options->help || options->version)) {
        std::fputs(
            qPrintable(options->help ? usage()
                                     : ClientOptions::versionText(QStringLiteral("tavrik-chat"))),
            stdout);
        return ExitStatus::kDone;
    }
    if (options && !options->error.isEmpty()) {
        // Read again with the translation in place: the mistake in the user's language.
        std::fputs(qPrintable(QCoreApplication::translate(
                                  "main", "tavrik-chat: %1\nSee tavrik-chat --help .\n")
                                  .arg(ClientOptions::parse(arguments.own).error)),
                   stderr);
        return ExitStatus::kUsage;
    }
    std::fputs(qPrintable(QCoreApplication::translate(
                   "main",
                   "tavrik-chat: no display to show the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set);\n  tavrik-client joins a server from a terminal.\n")),
               stderr);
    return ExitStatus::kFailed;
}
