#pragma once

#include "text/HandleName.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for; `error` is empty when it makes sense.
struct ClientOptions {
    Q_DECLARE_TR_FUNCTIONS(ClientOptions)

public:
    // The server's handle box.
    static constexpr qsizetype kHandleLimit = HandleName::kLimit;
    // The server has no port of its own; this is the one the examples use.
    static constexpr quint16 kDefaultServerPort = 5000;

    bool help = false;
    bool version = false;
    QString serverAddress;
    quint16 serverPort = kDefaultServerPort;
    QString handle;
    // 0: any free port.
    quint16 port = 0;
    // Empty: the host's own address, found as the server finds its own.
    QString address;
    QString error;

    // `arguments` with the program's name first, as QCoreApplication::arguments() has them.
    static ClientOptions parse(const QStringList& arguments);
    static QString usage();
    // "PROGRAM (Tavrik Server Edition) VERSION", for --version.
    static QString versionText(const QString& program);
    // The lines of usage() that explain the options, which the desktop client takes too.
    static QString optionsHelp();
};
