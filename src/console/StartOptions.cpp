/*
 * Reads the arguments in one pass, then checks which options may stand together; a problem is
 * returned as text in the error field, not thrown. Parsing touches no folder: dataHome is only a
 * flag, and enterDataHome does the work, which affects relative paths opened after it.
 */
#include "console/StartOptions.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// "--name VALUE" or "--name=VALUE"; advances `index` past the value it takes.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& index,
                                   const QString& name, QString& error) {
    const QString& argument = arguments.at(index);
    // For --port=5000 the name has 6 characters, so the text from position 7 on, 5000, is the
    // value. --port= gives an empty value, which counts as set and is no error.
    if (argument.startsWith(name + '=')) {
        return argument.mid(name.size() + 1);
    }
    if (index + 1 >= arguments.size()) {
        error = QStringLiteral("%1 needs a value").arg(name);
        return std::nullopt;
    }
    ++index;
    return arguments.at(index);
}

bool isOption(const QString& argument, const QString& name) {
    // The equals sign is part of the prefix, so --portable is not taken for --port.
    return argument == name || argument.startsWith(name + '=');
}

}  // namespace

StartOptions StartOptions::parse(const QStringList& arguments) {
    StartOptions options;
    QStringList unknown;
    // Index 0 is the program's name. optionValue moves i onto a value that stands in the next
    // argument, so the loop's own step passes over it.
    for (qsizetype i = 1; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--console")) {
            options.console = true;
        } else if (argument == QLatin1String("--data-home")) {
            options.dataHome = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (isOption(argument, QStringLiteral("--handle"))) {
            options.handle = optionValue(arguments, i, QStringLiteral("--handle"), options.error);
        } else if (isOption(argument, QStringLiteral("--port"))) {
            options.port = optionValue(arguments, i, QStringLiteral("--port"), options.error);
        } else {
            unknown << argument;
        }
    }
    // Help is returned before the checks below, so --help --port 5000 without --console is no
    // error.
    if (!options.error.isEmpty() || options.help) {
        return options;
    }
    if (!options.console && (options.handle || options.port)) {
        options.error = QStringLiteral("--handle and --port go with --console");
    } else if (options.console && !unknown.isEmpty()) {
        options.error = QStringLiteral("unknown argument %1").arg(unknown.first());
    }
    return options;
}

QString StartOptions::usage() {
    return QStringLiteral(
               "Usage: tavrik-server [--data-home] [--console [--handle NAME] [--port N]]\n"
               "  --data-home    work in %1, created when missing\n"
               "                 (every file the server writes goes to its working directory)\n"
               "  --console      run in the terminal instead of the tray; /help lists its "
               "commands\n"
               "  --handle NAME  the console's handle name, instead of asking for it\n"
               "  --port N       the console's server port, instead of asking for it\n")
        .arg(dataHomePath());
}

QString dataHomePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavrik-server");
}

Outcome enterDataHome() {
    const QString path = dataHomePath();
    // mkpath also makes missing parent folders and succeeds when the folder is there already, so a
    // second start passes.
    if (!QDir().mkpath(path)) {
        return Outcome::failure(QStringLiteral("can not create %1").arg(path));
    }
    if (!QDir::setCurrent(path)) {
        return Outcome::failure(QStringLiteral("can not work in %1").arg(path));
    }
    return Outcome::success();
}
