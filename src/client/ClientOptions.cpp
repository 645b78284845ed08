/*
 * Turns the command line into a ClientOptions value and supplies the texts for help and version.
 * parse() reads the values first and then checks them in a fixed order, so `error` holds the first
 * problem found. It prints nothing and does not exit; acting on `error`, `help` or `version` is
 * left to the caller.
 */
#include "client/ClientOptions.h"

#include "client/ExitStatus.h"
#include "net/LocalAddress.h"
#include "text/HandleName.h"
#include "text/WidthFolding.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

// Decimal digits only, from `lowest` to 65535.
std::optional<quint16> portNumber(const QString& text, uint lowest) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // toUInt() alone would also accept "+80" or " 80", which this test rejects. It is true for an
    // empty text, but there `ok` is false.
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    // The lower limit is the caller's: "0" is refused for the server's port, where `lowest` is 1,
    // and accepted for the own port, where it is 0. "70000" is refused for both.
    if (!ok || !digits || value < lowest || value > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(value);
}

// The handle is checked by the rule of every program; only a missing one is said in the words
// of the command line.
QString handleProblem(const QString& handle) {
    if (handle.isEmpty()) {
        return ClientOptions::tr("--handle NAME is needed");
    }
    // An empty result means that the handle is acceptable.
    return HandleName::refusal(handle);
}

}  // namespace

ClientOptions ClientOptions::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption server(QStringLiteral("server"), {}, QStringLiteral("ADDRESS"));
    const QCommandLineOption handle(QStringLiteral("handle"), {}, QStringLiteral("NAME"));
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("N"));
    const QCommandLineOption address(QStringLiteral("address"), {}, QStringLiteral("A"));
    parser.addOptions({help, version, server, handle, port, address});

    ClientOptions options;
    // parse() only reports an unknown option or a missing value, whereas
    // QCommandLineParser::process() would end the program itself.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    // This comes before the checks for required options, so --help works without --server and
    // --handle. If both are given, help wins over version.
    if (parser.isSet(help) || parser.isSet(version)) {
        options.help = parser.isSet(help);
        options.version = !options.help;
        return options;
    }
    // Each value belongs to an option, so a stray word is an error, for example the second half of
    // a handle typed with a space and no quotes.
    if (!parser.positionalArguments().isEmpty()) {
        options.error = tr("unknown argument %1").arg(parser.positionalArguments()[0]);
        return options;
    }

    // Typed with an input method in its full-width mode, digits and dots are the ones meant.
    const QString serverText = WidthFolding::fold(parser.value(server));
    const qsizetype colon = serverText.indexOf(':');
    options.serverAddress = serverText.left(colon);
    const std::optional<quint16> serverPort =
        colon < 0 ? std::optional(kDefaultServerPort) : portNumber(serverText.mid(colon + 1), 1);
    // The handle is taken as typed; only addresses and ports are folded.
    options.handle = parser.value(handle);
    const std::optional<quint16> ownPort =
        parser.isSet(port) ? portNumber(WidthFolding::fold(parser.value(port)), 0)
                           : std::optional<quint16>(0);
    options.address = WidthFolding::fold(parser.value(address));

    // The order of these checks decides which message is shown when several values are wrong. The
    // messages quote the value as typed, not the folded one.
    const auto problem = [&]() -> QString {
        if (!parser.isSet(server)) {
            return tr("--server ADDRESS[:PORT] is needed");
        }
        if (!isDottedIPv4(options.serverAddress)) {
            return tr("the server \"%1\" is not a dotted IPv4 address").arg(parser.value(server));
        }
        if (!serverPort) {
            return tr("the server's port in \"%1\" is not from 1 to 65535")
                .arg(parser.value(server));
        }
        if (QString handleError = handleProblem(options.handle); !handleError.isEmpty()) {
            return handleError;
        }
        if (!ownPort) {
            return tr("--port \"%1\" is not from 0 to 65535").arg(parser.value(port));
        }
        // Leaving the option out is allowed and keeps `address` empty, so the form is checked only
        // when it was given.
        if (parser.isSet(address) && !isDottedIPv4(options.address)) {
            return tr("--address \"%1\" is not a dotted IPv4 address").arg(parser.value(address));
        }
        return {};
    };
    options.error = problem();
    // A port that could not be read has already set `error`, so the default here merely fills the
    // field. The same goes for the 0 below.
    options.serverPort = serverPort.value_or(kDefaultServerPort);
    options.port = ownPort.value_or(0);
    return options;
}

QString ClientOptions::optionsHelp() {
    // The default port and the handle's limit come from the constants that parsing relies on, so
    // the help follows when they change.
    return tr("  --server ADDRESS[:PORT]  the server's dotted IPv4 address and port (default "
              "%1)\n"
              "  --handle NAME            your handle name: 1 to %2 characters, no \"/\"\n"
              "  --port N                 your own UDP port (default: any free port)\n"
              "  --address A              your own address, as the server and the members see "
              "it\n"
              "                           (default: this host's address, as the server finds "
              "its own)\n")
        .arg(kDefaultServerPort)
        .arg(kHandleLimit);
}

QString ClientOptions::usage() {
    // The arg() calls at the end bind only to the last tr() text, not to the whole sum. That is
    // why %1 can mean an exit status there and the default port in optionsHelp(), which has filled
    // in its own placeholders before it returns.
    return tr("Usage: tavrik-client --server ADDRESS[:PORT] --handle NAME [--port N] [--address "
              "A]\n"
              "       tavrik-client --help | --version\n"
              "Joins a Tavrik chat server and chats in the terminal.\n") +
           optionsHelp() +
           tr("A typed line goes to the server and every member, or to those selected;\n"
              "/help lists the commands (/list, /select N ..., /unselect N ..., /quit, /help).\n"
              "Exit status: %1 left (/quit, end of input, INT, TERM, HUP) or the server ended;\n"
              "  %2 refused, no answer from the server, or a socket failed; %3 a wrong command "
              "line.\n")
               .arg(ExitStatus::kDone)
               .arg(ExitStatus::kFailed)
               .arg(ExitStatus::kUsage);
}

QString ClientOptions::versionText(const QString& program) {
    // TAVRIK_VERSION has to be a macro that expands to a string literal, since QStringLiteral
    // accepts nothing else.
    return QStringLiteral("%1 (Tavrik Server Edition) %2\n")
        .arg(program, QStringLiteral(TAVRIK_VERSION));
}
