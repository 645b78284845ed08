#pragma once

#include "text/Outcome.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for. Read before any application object exists, because the
// console, the service and the subcommands must never create the widget application, and a
// mistyped option must create nothing at all.
struct StartOptions {
    Q_DECLARE_TR_FUNCTIONS(StartOptions)

public:
    enum class Mode { Desktop, Console, Serve, Entries, Admit, Remove, Log };

    // Exit statuses: 1 for a server that could not run, 2 for a command line that makes no sense.
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    Mode mode = Mode::Desktop;
    // Work in the user's own data folder instead of the folder the program was started in.
    bool dataHome = false;
    // Work in this folder, created when missing.
    std::optional<QString> dataDir;
    bool help = false;
    bool version = false;
    std::optional<QString> handle;
    std::optional<QString> port;
    // The address of the server's own entry; unset (or given empty) keeps the detection.
    std::optional<QString> address;
    // The ADDRESS of admit and remove.
    QString subject;
    // The RUN of log; unset for the latest run.
    std::optional<qint16> run;
    // Qt's own options of the desktop program (-platform NAME and the like), in order.
    QStringList qtArguments;
    // Empty when the command line makes sense.
    QString error;
    // The option the error is about when it is one of the service's settings (--handle, --port,
    // --address), else empty.
    QString errorOption;

    static StartOptions parse(const QStringList& arguments);
    static QString usage();
    static QString versionText();
    // The error as the administrator of the service reads it: the option named together with
    // its variable in `settingsFile`, where the value came from.
    QString errorForSettings(const QString& settingsFile) const;

    bool isSubcommand() const { return mode >= Mode::Entries; }
};

// "$XDG_DATA_HOME/tavrik-server" (by default ~/.local/share/tavrik-server).
QString dataHomePath();
// Creates the folder when missing and makes it the working directory, where every file of the
// program goes.
Outcome enterDataFolder(const QString& path);
