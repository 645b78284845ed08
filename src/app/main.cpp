#include "app/ConsoleProgram.h"
#include "app/StandardDescriptors.h"
#include "app/StartOptions.h"
#include "app/SubcommandMode.h"
#include "cli/TerminalEncoding.h"
#include "console/JournalStream.h"
#include "desktop/QtArguments.h"
#include "desktop/SingleInstance.h"
#include "readiness/ServiceReadiness.h"
#include "text/DataFolder.h"
#include "text/ProgramTranslation.h"
#include "text/TerminationSignals.h"
#include "text/WriteFaultSignals.h"
#include "ui/DesktopIdentity.h"
#include "ui/Form1.h"
#include "ui/SystemTrayLayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include <unistd.h>

namespace {

void complain(const QString& text) {
    std::fprintf(stderr, "tavrik-server: %s\n", qPrintable(text));
}

// A service that does not start: the journal keeps its reason as an error, and the status line
// says it too.
int failService(int status, const QString& text) {
    const QByteArray line = "tavrik-server: " + text.toLocal8Bit() + '\n';
    const QByteArray lines = JournalStream::isJournal(STDERR_FILENO)
                                 ? JournalStream::withPriority(line, JournalStream::kError)
                                 : line;
    std::fputs(lines.constData(), stderr);
    ServiceReadiness().failed(status, text);
    return status;
}

// The settings file of a service that its unit started: a bad setting is told in its words,
// and --help, which the administrator does not run, is not named.
QString unitSettings(const StartOptions& options) {
    return options.mode == StartOptions::Mode::Serve ? qEnvironmentVariable("TAVRIK_SETTINGS")
                                                     : QString();
}

// The data folder of the options; the subcommands that only read never create it.
Outcome enterDataFolderOf(const StartOptions& options) {
    if (options.dataHome) {
        return enterDataFolder(dataHomePath());
    }
    if (!options.dataDir) {
        return Outcome::success();
    }
    const bool onlyReads =
        options.mode == StartOptions::Mode::Entries || options.mode == StartOptions::Mode::Log;
    return DataFolder::enter(*options.dataDir, !onlyReads);
}

// The windowed program: the application object first, so that what it says of the data folder
// is in the user's language.
int runDesktop(const StartOptions& options, char* program) {
    // Qt sees its own options only; ours are read already.
    QtArguments qtArguments{QByteArray(program), options.qtArguments};
    QApplication app(qtArguments.argc(), qtArguments.argv());
    const ProgramTranslation translation(ProgramTranslation::kServer);
    const Outcome entered = enterDataFolderOf(options);
    if (!entered.ok()) {
        complain(entered.reason());
        return StartOptions::kExitFailure;
    }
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
    Form1 window(
        tray, QDir::current(), [] { QCoreApplication::exit(0); },
        QHostAddress(options.address.value_or(QString())));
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

}  // namespace

int main(int argc, char** argv) {
    ignoreWriteFaultSignals();
    reopenClosedStandardDescriptors();
    // Read before any application object: the console must never create the widget one, and a
    // mistyped option must create nothing but the core one that says so.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const StartOptions options = StartOptions::parse(arguments);
    const bool starts = options.error.isEmpty() && !options.help && !options.version;
    if (starts && options.mode == StartOptions::Mode::Desktop &&
        QtArguments::hasDisplay(options.qtArguments)) {
        return runDesktop(options, argv[0]);
    }

    QCoreApplication app(argc, argv);
    const ProgramTranslation translation(ProgramTranslation::kServer);
    if (const QString settings = unitSettings(options);
        !options.error.isEmpty() && !settings.isEmpty()) {
        return failService(StartOptions::kExitUsage,
                           StartOptions::parse(arguments).errorForSettings(settings));
    }
    if (!options.error.isEmpty()) {
        // Read again with the translation in place: the mistake in the user's language.
        complain(StartOptions::parse(arguments).error);
        std::fputs(qPrintable(QCoreApplication::translate(
                       "main", "Try 'tavrik-server --help' for the options.\n")),
                   stderr);
        return StartOptions::kExitUsage;
    }
    if (options.help || options.version) {
        std::fputs(qPrintable(options.help ? StartOptions::usage() : StartOptions::versionText()),
                   stdout);
        return 0;
    }
    if (options.mode == StartOptions::Mode::Desktop) {
        complain(QCoreApplication::translate(
            "main",
            "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "  tavrik-server --console   runs the server in this terminal;\n"
            "  tavrik-server --serve --handle NAME --port N   runs it as a service."));
        return StartOptions::kExitFailure;
    }
    const Outcome entered = enterDataFolderOf(options);
    if (!entered.ok() && options.mode == StartOptions::Mode::Serve) {
        return failService(StartOptions::kExitFailure, entered.reason());
    }
    if (!entered.ok()) {
        complain(entered.reason());
        return StartOptions::kExitFailure;
    }

    if (options.isSubcommand()) {
        const TerminalEncoding encoding;
        QFile out;
        QFile err;
        out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
        err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
        return runSubcommand(options, QDir::current(), encoding, out, err);
    }

    TerminationSignals termination;
    ConsoleProgram console(options);
    QObject::connect(&termination, &TerminationSignals::received, &console,
                     &ConsoleProgram::requestClose);
    return console.exec();
}
