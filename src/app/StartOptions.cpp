/*
 * Turns the argument list into a StartOptions value and supplies the texts printed about it. A
 * short-lived Parser walks the arguments once, filling in fields, and then, unless help or the
 * version was asked for, checks the fields against each other. The error field doubles as the stop
 * flag: the first mistake fills it, ends the walk and keeps later messages out. The parser keeps
 * nothing between calls, so main can parse the same arguments again once a translation is
 * installed and get the message in the user's language.
 */
#include "app/StartOptions.h"

#include "desktop/QtArguments.h"
#include "net/LocalAddress.h"
#include "text/CodePoints.h"
#include "text/DataFolder.h"
#include "text/HandleName.h"
#include "text/WidthFolding.h"

#include <QStandardPaths>

#include <limits>

namespace {

using Mode = StartOptions::Mode;

// Five digits long, which the length test in checkPort() relies on.
constexpr int kHighestPort = 65535;

// Read in both directions: run() goes from the word to the mode, modeName() from the mode back to
// the word.
struct Subcommand {
    QLatin1String name;
    Mode mode;
};
// Only the first argument names a subcommand; the options behind it are the subcommand's.
constexpr Subcommand kSubcommands[] = {{QLatin1String("entries"), Mode::Entries},
                                       {QLatin1String("admit"), Mode::Admit},
                                       {QLatin1String("remove"), Mode::Remove},
                                       {QLatin1String("log"), Mode::Log}};

// The mode as an error message names it. Subcommands are looked up in the table, so a new one
// needs a row there and no case here; a mode with neither gives an empty string.
QString modeName(Mode mode) {
    switch (mode) {
        case Mode::Desktop:
            return StartOptions::tr("the desktop program");
        case Mode::Console:
            return QStringLiteral("--console");
        case Mode::Serve:
            return QStringLiteral("--serve");
        default:
            for (const Subcommand& subcommand : kSubcommands) {
                if (subcommand.mode == mode) {
                    return subcommand.name;
                }
            }
    }
    return {};
}

// Reads one command line into `options`, stopping at the first mistake.
class Parser {
public:
    // Both arguments are kept as references and must outlive the parser.
    Parser(const QStringList& arguments, StartOptions& options)
        : m_arguments(arguments), m_options(options) {}

    // Argument 0 is the program, so reading starts at 1, or at 2 behind a subcommand. For "log -4
    // --data-home" the mode becomes Log, -4 becomes the run and --data-home is read as an option.
    void run() {
        qsizetype first = 1;
        if (m_arguments.size() > 1) {
            for (const Subcommand& subcommand : kSubcommands) {
                if (m_arguments.at(1) == subcommand.name) {
                    m_options.mode = subcommand.mode;
                    first = 2;
                }
            }
        }
        // The index is a member because value() moves it onto the value it takes; the increment
        // here then steps to the next option.
        for (m_index = first; m_index < m_arguments.size() && ok(); ++m_index) {
            take(m_arguments.at(m_index));
        }
        // Help and version need no complete command line: "--serve --help" is accepted without a
        // handle or port. An unknown option beside them is still an error, since the walk above
        // has met it.
        if (ok() && !m_options.help && !m_options.version) {
            check();
        }
    }

private:
    bool ok() const { return m_options.error.isEmpty(); }
    // Only the first error is kept. Callers may therefore carry on after failing, and where
    // several mistakes are present the order of the checks decides which one is told.
    void fail(const QString& error, const QString& option = QString()) {
        if (ok()) {
            m_options.error = error;
            m_options.errorOption = option;
        }
    }

    // The program's own options are compared before Qt's, and only what neither knows can be a
    // positional argument.
    void take(const QString& argument) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            m_options.help = true;
        } else if (argument == QLatin1String("--version")) {
            m_options.version = true;
        } else if (argument == QLatin1String("--console")) {
            setMode(Mode::Console, argument);
        } else if (argument == QLatin1String("--serve")) {
            setMode(Mode::Serve, argument);
        } else if (argument == QLatin1String("--data-home")) {
            m_options.dataHome = true;
        } else if (isOption(argument, QStringLiteral("--data-dir"))) {
            m_options.dataDir = value(QStringLiteral("--data-dir"));
        } else if (isOption(argument, QStringLiteral("--handle"))) {
            m_options.handle = value(QStringLiteral("--handle"));
        } else if (isOption(argument, QStringLiteral("--port"))) {
            m_options.port = value(QStringLiteral("--port"));
        } else if (isOption(argument, QStringLiteral("--address"))) {
            m_options.address = value(QStringLiteral("--address"));
        } else if (QtArguments::takesValue(argument)) {
            // Name and value are passed on as two list entries. The whole argument serves as the
            // name here, so value() finds no "=" form and takes the argument that follows.
            m_options.qtArguments << argument;
            if (const std::optional<QString> given = value(argument)) {
                m_options.qtArguments << *given;
            }
        } else if (QtArguments::isFlag(argument)) {
            m_options.qtArguments << argument;
        } else if ((argument.startsWith('-') && !isNegativeRun(argument)) ||
                   !m_options.isSubcommand()) {
            // Outside a subcommand a plain word ends here too. "--data-home log" reports log as
            // unknown, because a subcommand counts only in first place.
            fail(StartOptions::tr("unknown option %1").arg(argument));
        } else {
            positional(argument);
        }
    }

    // Desktop stands for no mode chosen yet, and repeating the same switch is accepted. "--console
    // --serve" fails with "--serve does not go with --console", and "log --console" fails
    // likewise.
    void setMode(Mode mode, const QString& argument) {
        if (m_options.mode != Mode::Desktop && m_options.mode != mode) {
            fail(
                StartOptions::tr("%1 does not go with %2").arg(argument, modeName(m_options.mode)));
        }
        // Assigned after the message is built, which needs the earlier mode.
        m_options.mode = mode;
    }

    // Run numbers may be negative (Log-4.Log), so -4 is the RUN of log, not an option.
    bool isNegativeRun(const QString& argument) const {
        // The caller has seen the leading dash already. A number too large for int fails here and
        // is reported as an unknown option; -40000 passes and is refused by positional(), which
        // knows the range of a run.
        bool number = false;
        argument.toInt(&number);
        return m_options.mode == Mode::Log && number;
    }

    static bool isOption(const QString& argument, const QString& name) {
        // The "=" belongs to the comparison: without it "--portable" would be taken for --port.
        return argument == name || argument.startsWith(name + '=');
    }

    // "--name VALUE" or "--name=VALUE"; moves past the value it takes.
    std::optional<QString> value(const QString& name) {
        const QString& argument = m_arguments.at(m_index);
        if (argument.startsWith(name + '=')) {
            // For "--port=80" the name has 6 characters, so the value starts at 7. "--port=" gives
            // an empty value, which is not the same as an option left out.
            return argument.mid(name.size() + 1);
        }
        if (m_index + 1 >= m_arguments.size()) {
            fail(StartOptions::tr("%1 needs a value").arg(name));
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: "--data-dir -x" names the folder -x.
        return m_arguments.at(++m_index);
    }

    // Accepts one RUN for log and one ADDRESS for admit or remove. A second one, or any for
    // entries, is refused.
    void positional(const QString& argument) {
        if (m_options.mode == Mode::Log && !m_options.run) {
            bool number = false;
            const int run = argument.toInt(&number);
            if (!number || run < std::numeric_limits<qint16>::min() ||
                run > std::numeric_limits<qint16>::max()) {
                fail(StartOptions::tr("RUN is a run number, not %1").arg(argument));
            }
            // The cast loses nothing for a number that passed the test. After a refused one the
            // stored run means nothing, as the error is set.
            m_options.run = static_cast<qint16>(run);
        } else if ((m_options.mode == Mode::Admit || m_options.mode == Mode::Remove) &&
                   m_options.subject.isNull()) {
            // Stored as typed; checkSubject() folds and tests it once the whole line is read.
            m_options.subject = argument;
        } else {
            fail(StartOptions::tr("%1 takes no further argument %2")
                     .arg(modeName(m_options.mode), argument));
        }
    }

    // What the options ask for, taken together.
    void check() {
        // These checks wait for the end of the walk, because options may come in any order:
        // --handle may stand before the --serve that allows it.
        const Mode mode = m_options.mode;
        const bool server = mode == Mode::Console || mode == Mode::Serve;
        if ((m_options.handle || m_options.port) && !server) {
            fail(StartOptions::tr("--handle and --port go with --console or --serve"));
        }
        if (m_options.address && m_options.isSubcommand()) {
            fail(StartOptions::tr("--address does not go with %1").arg(modeName(mode)));
        }
        if (!m_options.qtArguments.isEmpty() && mode != Mode::Desktop) {
            // Only the first of Qt's options is named, even when several were given.
            fail(StartOptions::tr("%1 is an option of the desktop program")
                     .arg(m_options.qtArguments.first()));
        }
        if (m_options.dataHome && m_options.dataDir) {
            fail(StartOptions::tr("--data-home and --data-dir exclude each other"));
        }
        if (m_options.dataDir && m_options.dataDir->isEmpty()) {
            fail(StartOptions::tr("--data-dir needs a folder"));
        }
        if (mode == Mode::Serve && (!m_options.handle || !m_options.port)) {
            fail(StartOptions::tr("--serve needs --handle NAME and --port N"));
        }
        // Checked as it is cut to the window's box.
        if (server && m_options.handle) {
            // Only the part that is kept gets tested, so a character beyond the limit cannot stop
            // the start. The stored handle itself stays uncut. An empty one passes here for
            // --console; the next check refuses it for --serve.
            if (const QString refused =
                    HandleName::refusal(CodePoints::left(*m_options.handle, HandleName::kLimit),
                                        HandleName::Empty::Allowed);
                !refused.isEmpty()) {
                // The option is passed along so that errorForSettings() can name the matching
                // variable even if the refusal does not mention --handle.
                fail(refused, QStringLiteral("--handle"));
            }
        }
        // A service's entry would begin with "/", and nobody is there to see it.
        if (mode == Mode::Serve && m_options.handle && m_options.handle->isEmpty()) {
            fail(StartOptions::tr("--serve needs a handle name, and --handle \"\" is empty"),
                 QStringLiteral("--handle"));
        }
        if ((mode == Mode::Admit || mode == Mode::Remove) && m_options.subject.isNull()) {
            // Comes before checkSubject() so that a missing address gets its own message; the one
            // raised there is then dropped.
            fail(StartOptions::tr("%1 needs an ADDRESS").arg(modeName(mode)));
        }
        if (mode == Mode::Admit || mode == Mode::Remove) {
            checkSubject();
        }
        checkPort();
        checkAddress();
    }

    // Typed with the input method in its full-width mode, the address is the one meant.
    void checkSubject() {
        const QString address = WidthFolding::fold(m_options.subject);
        if (!isCanonicalIPv4(address)) {
            // Quotes the text as typed, which is why the subject is replaced by its folded form
            // only afterwards.
            fail(StartOptions::tr("%1 is not a dotted IPv4 address such as 192.168.0.7")
                     .arg(m_options.subject));
        }
        m_options.subject = address;
    }

    // The port box takes any text, but a service that would ask again has nobody to ask.
    void checkPort() {
        if (!m_options.port) {
            return;
        }
        // Copied before the next line overwrites the option, because the message quotes what was
        // typed.
        const QString typed = *m_options.port;
        m_options.port = WidthFolding::fold(typed);
        const QString& port = *m_options.port;
        // The length is limited before the conversion: toInt() gives 0 for a number that
        // overflows, so 99999999999 would pass as port 0. Five digits always fit an int.
        bool number = !port.isEmpty() && port.size() <= 5;
        for (const QChar c : port) {
            // Digits only, since toInt() also takes a sign and -1 would slip under the upper
            // limit.
            number = number && c >= '0' && c <= '9';
        }
        // 65535 passes and 65536 does not; leading zeros are fine within five digits, as in 00080.
        if (!number || port.toInt() > kHighestPort) {
            // The typed text is inserted last, so a "%1" inside it is not taken for a placeholder.
            fail(StartOptions::tr("--port takes a number from 0 to %1, not %2")
                     .arg(kHighestPort)
                     .arg(typed),
                 QStringLiteral("--port"));
        }
    }

    void checkAddress() {
        // An empty address counts as none given and is left alone.
        if (!m_options.address || m_options.address->isEmpty()) {
            return;
        }
        const QString typed = *m_options.address;
        m_options.address = WidthFolding::fold(typed);
        const QString& address = *m_options.address;
        // The form is tested first, so isEntryAddress() gets only a well-formed address, and a
        // typing mistake is told apart from an address that belongs elsewhere.
        if (!isCanonicalIPv4(address)) {
            fail(StartOptions::tr("--address takes a dotted IPv4 address, not %1").arg(typed),
                 QStringLiteral("--address"));
        } else if (!isEntryAddress(address)) {
            fail(StartOptions::tr("--address %1 is not an address of this host (one of 127.0.0.0/8 "
                                  "or of its interfaces)")
                     .arg(address),
                 QStringLiteral("--address"));
        }
    }

    const QStringList& m_arguments;
    StartOptions& m_options;
    // Position of the argument being read, or of its value once value() has taken one.
    qsizetype m_index = 0;
};

}  // namespace

// Callers must look at error before using other fields: after a mistake they hold whatever had
// been read by then.
StartOptions StartOptions::parse(const QStringList& arguments) {
    StartOptions options;
    Parser(arguments, options).run();
    return options;
}

QString StartOptions::usage() {
    // The whole text is one translation key, so changing any character of it leaves existing
    // translations unmatched until they are updated. %1 is the only placeholder and receives the
    // data folder's path.
    return tr("Usage: tavrik-server [DATA] [--address A] [QT-OPTIONS]\n"
              "       tavrik-server --console [--handle NAME] [--port N] [--address A] [DATA]\n"
              "       tavrik-server --serve --handle NAME --port N [--address A] [DATA]\n"
              "       tavrik-server entries [DATA]\n"
              "       tavrik-server admit ADDRESS [DATA]\n"
              "       tavrik-server remove ADDRESS [DATA]\n"
              "       tavrik-server log [RUN] [DATA]\n"
              "       tavrik-server --help | --version\n"
              "where DATA is --data-home or --data-dir DIR.\n"
              "\n"
              "Modes (the desktop program in the tray when none is given):\n"
              "  --console       run in the terminal; /help lists its commands\n"
              "  --serve         run as a service: no input, every line to standard output;\n"
              "                  TERM, INT and HUP end it as closing the window does;\n"
              "                  without a run log it does not start (status 1)\n"
              "Options:\n"
              "  --handle NAME   the handle name of the server's own entry, without \"/\",\n"
              "                  cut to 10 characters (--console asks for it when\n"
              "                  missing; --serve needs one that is not empty)\n"
              "  --port N        the UDP port, 0 to 65535 (--console asks when missing)\n"
              "  --address A     the address of the server's own entry, a dotted IPv4\n"
              "                  address of this host: any of 127.0.0.0/8, or one that\n"
              "                  an interface of this host has now (default: the address\n"
              "                  of the interface that carries the default route; without\n"
              "                  one, the first IPv4 address of an interface that is up\n"
              "                  and not loopback; without any, 127.0.0.1)\n"
              "  --data-home     work in the user's data folder, created when missing:\n"
              "                  %1\n"
              "  --data-dir DIR  work in DIR, created when missing; without either,\n"
              "                  every file goes to the current folder\n"
              "  QT-OPTIONS      Qt's own, for the desktop program: -platform NAME,\n"
              "                  -display D, -style S and the like\n"
              "Subcommands, on the admission list and the run logs of the data folder\n"
              "(entries and log only read: they never create the folder):\n"
              "  entries         list the admitted addresses with their record numbers\n"
              "  admit ADDRESS   enter a dotted IPv4 address into the admission list\n"
              "  remove ADDRESS  delete it from the admission list\n"
              "  log [RUN]       print the log of run RUN (default: the latest) in the\n"
              "                  terminal's encoding, control characters shown as ^M ...\n"
              "Exit status: 0 done; 1 the server or the subcommand could not do it;\n"
              "2 a bad command line.\n")
        .arg(dataHomePath());
}

QString StartOptions::versionText() {
    // TAVRIK_VERSION has to expand to a string literal, as QStringLiteral accepts nothing else.
    return QStringLiteral("tavrik-server (Tavrik Server Edition) %1\n")
        .arg(QStringLiteral(TAVRIK_VERSION));
}

// With errorOption "--port" the name becomes "--port (TAVRIK_PORT in FILE)", put in place of the
// first "--port" in the message. An error tied to no setting is returned unchanged.
QString StartOptions::errorForSettings(const QString& settingsFile) const {
    if (errorOption.isEmpty()) {
        return error;
    }
    // --port is TAVRIK_PORT, and so on, as the unit passes them.
    const QString variable = QStringLiteral("TAVRIK_") + errorOption.mid(2).toUpper();
    const QString named = tr("%1 (%2 in %3)").arg(errorOption, variable, settingsFile);
    const qsizetype at = error.indexOf(errorOption);
    if (at < 0) {
        // A message that does not mention its option gets the name put in front.
        return tr("%1: %2").arg(named, error);
    }
    // Works on a copy, because replace() changes the string in place and the error must stay as it
    // is.
    return QString(error).replace(at, errorOption.size(), named);
}

QString dataHomePath() {
    // The generic location does not depend on an application name, so the path is the same before
    // and after an application object exists.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavrik-server");
}

Outcome enterDataFolder(const QString& path) {
    return DataFolder::enter(path, true);
}
