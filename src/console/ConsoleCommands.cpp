#include "console/ConsoleCommands.h"

#include "console/ConsoleLineWriter.h"
#include "console/ConsoleServerView.h"
#include "core/ChatServer.h"
#include "core/Roster.h"
#include "core/ServerState.h"

namespace {

// The limit of the main window's message box.
constexpr int kMessageLimit = 50;
// The address box of the settings window's DataBase tab.
constexpr int kAddressLimit = 15;

}  // namespace

// The admission commands use the server's own admission file, so m_server has to be initialised
// before m_admission. Their boxes are shown by the view, like those of the server.
ConsoleCommands::ConsoleCommands(ConsoleLineWriter& lines, ConsoleServerView& view,
                                 ChatServer& server)
    : m_lines(lines),
      m_view(view),
      m_server(server),
      m_admission(m_server.admissionFile(), [&view](const QString& text, const QString& title) {
          view.showInformation(text, title);
      }) {}

void ConsoleCommands::handleLine(const QString& line) {
    // Tested before the single slash, which would match as well. One slash is taken off: "//help"
    // sends "/help" as text.
    if (line.startsWith(QLatin1String("//"))) {
        send(line.mid(1));
    } else if (line.startsWith('/')) {
        const qsizetype space = line.indexOf(' ');
        // Splits at the first space: "/select  1 2 " gives the command "/select" and the argument
        // "1 2". Without a space, left(-1) returns the whole line.
        run(line.left(space), space < 0 ? QString() : line.mid(space + 1).trimmed());
    } else {
        send(line);
    }
}

void ConsoleCommands::run(const QString& command, const QString& argument) {
    if (command == QLatin1String("/list")) {
        list();
    } else if (command == QLatin1String("/select")) {
        select(argument, true);
    } else if (command == QLatin1String("/unselect")) {
        select(argument, false);
    } else if (command == QLatin1String("/entries")) {
        m_lines.note(m_admission.entries().join('\n'));
    } else if (command == QLatin1String("/entry") || command == QLatin1String("/entry!") ||
               command == QLatin1String("/delete")) {
        editAdmission(command, argument);
    } else if (command == QLatin1String("/inform")) {
        setInformMode(argument);
    } else if (command == QLatin1String("/end")) {
        m_server.endServer();
        if (!m_view.hasEnded()) {
            m_lines.note(tr("The server runs on ."));
        }
    } else if (command == QLatin1String("/quit")) {
        m_server.onWindowClose();
    } else if (command == QLatin1String("/help")) {
        help();
    } else {
        m_lines.note(tr("Unknown command %1 ; /help lists the commands .").arg(command));
    }
}

void ConsoleCommands::send(const QString& text) {
    m_view.setMessage(m_lines.fitToBox(text, kMessageLimit, QStringLiteral("Send String")));
    const Roster& roster = m_server.roster();
    bool anySelected = false;
    for (int i = 0; i < roster.count(); ++i) {
        anySelected = anySelected || roster.isSelected(i);
    }
    // The window shows its selection; here the operator has to be told that nothing went out.
    if (m_server.sendChat() && !anySelected) {
        m_lines.note(tr("Nobody is selected: /list shows the roster, /select N selects ."));
    }
}

void ConsoleCommands::list() {
    const Roster& roster = m_server.roster();
    if (roster.count() == 0) {
        m_lines.note(tr("The roster is empty ."));
    }
    for (int i = 0; i < roster.count(); ++i) {
        m_lines.note(QStringLiteral("%1 %2 %3")
                         .arg(i, 3)
                         .arg(roster.isSelected(i) ? '*' : ' ')
                         .arg(roster.at(i)));
    }
}

// Every number is checked before any selection changes.
void ConsoleCommands::select(const QString& argument, bool selected) {
    Roster& roster = m_server.roster();
    const QStringList words = argument.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        m_lines.note(tr("Give the numbers that /list shows, for example %1 1 2 .")
                         .arg(selected ? QStringLiteral("/select") : QStringLiteral("/unselect")));
        return;
    }
    QList<int> indexes;
    for (const QString& word : words) {
        bool ok = false;
        const int index = word.toInt(&ok);
        if (!ok || index < 0 || index >= roster.count()) {
            m_lines.note(tr("No roster entry %1 ; /list shows the roster .").arg(word));
            return;
        }
        indexes << index;
    }
    for (const int index : indexes) {
        roster.setSelected(index, selected);
    }
    list();
}

void ConsoleCommands::editAdmission(const QString& command, const QString& argument) {
    if (argument.isEmpty()) {
        m_lines.note(tr("Give the address, for example %1 192.168.0.7 .").arg(command));
        return;
    }
    const QString address = m_lines.fitToBox(argument, kAddressLimit, tr("the address"));
    const QString answer = command == QLatin1String("/delete")
                               ? m_admission.remove(address)
                               : m_admission.entry(address, command.endsWith('!'));
    // Otherwise a box has said why it could not be done.
    if (!answer.isEmpty()) {
        m_lines.note(answer);
    }
}

void ConsoleCommands::setInformMode(const QString& argument) {
    ServerState& state = m_server.state();
    if (argument == QLatin1String("1") || argument == QLatin1String("2")) {
        state.informMode = static_cast<qint16>(argument.toShort());
    } else if (!argument.isEmpty()) {
        m_lines.note(tr("The inform mode is 1 or 2 ."));
        return;
    }
    m_lines.note(tr("Inform mode %1 .").arg(state.informMode));
}

void ConsoleCommands::help() {
    m_lines.note(
        tr("TEXT              send TEXT to the selected members (//TEXT sends /TEXT)\n"
           "/list             the roster, with numbers; * marks the selected members\n"
           "/select N ...     select roster entries;  /unselect N ... the other way round\n"
           "/entries          the admission list, with record numbers\n"
           "/entry ADDRESS    enter a dotted IPv4 ADDRESS into the admission list\n"
           "/entry! TEXT      enter TEXT even though it is no such address\n"
           "/delete ADDRESS   delete ADDRESS from the admission list\n"
           "/inform 1|2       1: every datagram brings the window forward; 2: it does not\n"
           "/end              the tray's End: asks first when members are present\n"
           "/quit             close the window: every member is told, the server ends\n"
           "                  (also at the end of the input, Ctrl+D, or Ctrl+C)\n"
           "/help             this list"));
}
