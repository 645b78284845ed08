#pragma once

#include "text/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for. Read before any application object exists, because the
// console front end must never create the widget application. Arguments this program does not
// know are left to Qt in the desktop program (-platform and the like).
struct StartOptions {
    bool console = false;
    // Work in the user's own data folder instead of the folder the program was started in.
    bool dataHome = false;
    bool help = false;
    std::optional<QString> handle;
    std::optional<QString> port;
    // Empty when the command line makes sense.
    QString error;

    static StartOptions parse(const QStringList& arguments);
    static QString usage();
};

// "$XDG_DATA_HOME/tavrik-server" (by default ~/.local/share/tavrik-server).
QString dataHomePath();
// Creates the data folder when missing and makes it the working directory, where every file of
// the program goes.
Outcome enterDataHome();
