#include "console/ConsoleFrontEnd.h"

#include "console/ConsoleInput.h"
#include "console/ConsoleText.h"
#include "core/HandleName.h"
#include "core/Roster.h"
#include "core/ServerState.h"
#include "net/UdpEndpoint.h"

#include <QEventLoop>

namespace {

// The limits of the main window's boxes.
constexpr int kHandleLimit = 10;
constexpr int kPortLimit = 10;
constexpr int kMessageLimit = 50;
// The address box of the settings window's DataBase tab.
constexpr int kAddressLimit = 15;

QString boxPrefix(const QString& title) {
    return '[' + title + QStringLiteral("] ");
}

// A transcript line that looks like one of the console's own gets its mark.
QByteArray linesOf(const QString& text, const QString& prefix, bool transcript = false) {
    QString out;
    out.reserve(text.size() + prefix.size() + 1);
    ConsoleText::forEachLine(text, [&](QStringView line) {
        out += prefix;
        if (transcript && VisibleText::needsMark(line)) {
            out += VisibleText::kMark;
        }
        VisibleText::appendPrintable(out, line);
        out += '\n';
    });
    return out.toUtf8();
}

}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(ConsoleInput& input, QIODevice& output, UdpEndpoint& endpoint,
                                 const QDir& workingDirectory, std::optional<QString> handle,
                                 std::optional<QString> port, Kind kind, QIODevice* errors)
    : m_input(input),
      m_output(output),
      m_endpoint(endpoint),
      m_server(*this, endpoint, workingDirectory),
      m_admission(
          m_server.admissionFile(),
          [this](const QString& text, const QString& title) { showInformation(text, title); }),
      m_kind(kind),
      m_errors(errors),
      m_givenHandle(std::move(handle)),
      m_givenPort(std::move(port)) {
    connect(&m_input, &ConsoleInput::changed, this, &ConsoleFrontEnd::processInput);
}

void ConsoleFrontEnd::start() {
    writeLines(m_caption, QStringLiteral("== "));
    m_server.openRunLog();
    if (m_kind == Kind::Service && m_boxCount > 0) {
        failService();
        return;
    }
    if (m_givenHandle) {
        m_handle = fitToBox(*m_givenHandle, kHandleLimit, QStringLiteral("Handle Name"));
        askForPort();
    } else {
        askForHandle();
    }
    // The input may have ended already, or hold lines typed ahead.
    processInput();
}

void ConsoleFrontEnd::requestClose() {
    m_closeRequested = true;
    if (m_question) {
        m_question->quit();
    } else {
        processInput();
    }
}

void ConsoleFrontEnd::appendTranscript(const QString& text) {
    writeLines(text, QString(), true);
}

void ConsoleFrontEnd::setCaption(const QString& text) {
    m_caption = text;
    writeLines(text, QStringLiteral("== "));
}

void ConsoleFrontEnd::setStartedState() {
    m_phase = Phase::Running;
}

void ConsoleFrontEnd::showInformation(const QString& text, const QString& title) {
    ++m_boxCount;
    // Until the service runs, a box says why it can not.
    if (m_kind == Kind::Service && m_phase != Phase::Running && m_errors) {
        m_errors->write(linesOf(text, boxPrefix(title)));
        return;
    }
    writeLines(text, boxPrefix(title));
}

// Like the modal box: datagrams go on being handled while the operator answers. Yes is the
// default, as on the box; an input that ends, or a request to close, answers No.
bool ConsoleFrontEnd::askYesNo(const QString& text, const QString& title) {
    ++m_boxCount;
    writeLines(text, boxPrefix(title));
    QEventLoop loop;
    m_question = &loop;
    connect(&m_input, &ConsoleInput::changed, &loop, &QEventLoop::quit);
    std::optional<bool> answer;
    while (!answer) {
        prompt(boxPrefix(title) + QStringLiteral("(Y/n) "));
        QString line;
        bool answered = false;
        while (!m_closeRequested && !(answered = m_input.takeLine(line)) && !m_input.atEnd()) {
            loop.exec();
        }
        if (!answered) {
            writeLines(QStringLiteral("n"));
            answer = false;
            break;
        }
        echoAnswer(line);
        const QString word = line.trimmed().toLower();
        if (word.isEmpty() || word == QLatin1String("y") || word == QLatin1String("yes")) {
            answer = true;
        } else if (word == QLatin1String("n") || word == QLatin1String("no")) {
            answer = false;
        } else {
            note(QStringLiteral("Answer y or n ."));
        }
    }
    m_question = nullptr;
    return *answer;
}

void ConsoleFrontEnd::endProgram() {
    if (m_phase == Phase::Ended) {
        return;
    }
    m_phase = Phase::Ended;
    m_server.runLog().closeRunLog();
    // Whatever arrives from now on is for a server that has ended.
    m_endpoint.blockSignals(true);
    emit finished();
}

void ConsoleFrontEnd::processInput() {
    if (m_processing || m_question) {
        return;
    }
    m_processing = true;
    while (m_phase != Phase::Ended) {
        QString line;
        if (!m_closeRequested && m_input.takeLine(line)) {
            handleLine(line);
        } else if (m_closeRequested || m_input.atEnd()) {
            m_server.onWindowClose();
        } else {
            break;
        }
    }
    m_processing = false;
}

void ConsoleFrontEnd::handleLine(const QString& line) {
    switch (m_phase) {
        case Phase::Handle:
            echoAnswer(line);
            if (!HandleName::isAllowed(line)) {
                note(HandleName::refusal(line));
                askForHandle();
                break;
            }
            m_handle = fitToBox(line, kHandleLimit, QStringLiteral("Handle Name"));
            askForPort();
            break;
        case Phase::Port:
            echoAnswer(line);
            m_port = fitToBox(line, kPortLimit, QStringLiteral("Server Port"));
            tryStart();
            break;
        case Phase::Running:
            if (line.startsWith(QLatin1String("//"))) {
                send(line.mid(1));
            } else if (line.startsWith('/')) {
                const qsizetype space = line.indexOf(' ');
                runCommand(line.left(space), space < 0 ? QString() : line.mid(space + 1).trimmed());
            } else {
                send(line);
            }
            break;
        case Phase::Ended:
            break;
    }
}

void ConsoleFrontEnd::askForHandle() {
    m_phase = Phase::Handle;
    prompt(QStringLiteral("Handle Name: "));
}

// A port given on the command line is tried once; after a failed start the operator is asked.
void ConsoleFrontEnd::askForPort() {
    m_phase = Phase::Port;
    if (m_givenPort) {
        m_port = fitToBox(*m_givenPort, kPortLimit, QStringLiteral("Server Port"));
        m_givenPort.reset();
        tryStart();
        return;
    }
    prompt(QStringLiteral("Server Port: "));
}

void ConsoleFrontEnd::tryStart() {
    if (!m_server.startServer()) {
        if (m_kind == Kind::Service) {
            failService();
        } else {
            askForPort();
        }
    } else if (m_kind == Kind::Interactive) {
        note(QStringLiteral("Plain text goes to the selected members; /help lists the commands ."));
    }
}

// Nobody is a member yet, so the program ends as the tray's End would, without notices.
void ConsoleFrontEnd::failService() {
    m_exitStatus = 1;
    endProgram();
}

void ConsoleFrontEnd::runCommand(const QString& command, const QString& argument) {
    if (command == QLatin1String("/list")) {
        list();
    } else if (command == QLatin1String("/select")) {
        select(argument, true);
    } else if (command == QLatin1String("/unselect")) {
        select(argument, false);
    } else if (command == QLatin1String("/entries")) {
        note(m_admission.entries().join('\n'));
    } else if (command == QLatin1String("/entry") || command == QLatin1String("/entry!") ||
               command == QLatin1String("/delete")) {
        editAdmission(command, argument);
    } else if (command == QLatin1String("/inform")) {
        setInformMode(argument);
    } else if (command == QLatin1String("/end")) {
        m_server.endServer();
        if (m_phase != Phase::Ended) {
            note(QStringLiteral("The server runs on ."));
        }
    } else if (command == QLatin1String("/quit")) {
        m_server.onWindowClose();
    } else if (command == QLatin1String("/help")) {
        help();
    } else {
        note(QStringLiteral("Unknown command %1 ; /help lists the commands .").arg(command));
    }
}

void ConsoleFrontEnd::send(const QString& text) {
    m_message = fitToBox(text, kMessageLimit, QStringLiteral("Send String"));
    const Roster& roster = m_server.roster();
    bool anySelected = false;
    for (int i = 0; i < roster.count(); ++i) {
        anySelected = anySelected || roster.isSelected(i);
    }
    // The window shows its selection; here the operator has to be told that nothing went out.
    const bool walks = !m_handle.isEmpty() && !m_message.isEmpty();
    m_server.sendChat();
    if (walks && !anySelected) {
        note(QStringLiteral("Nobody is selected: /list shows the roster, /select N selects ."));
    }
}

void ConsoleFrontEnd::list() {
    const Roster& roster = m_server.roster();
    if (roster.count() == 0) {
        note(QStringLiteral("The roster is empty ."));
    }
    for (int i = 0; i < roster.count(); ++i) {
        note(QStringLiteral("%1 %2 %3")
                 .arg(i, 3)
                 .arg(roster.isSelected(i) ? '*' : ' ')
                 .arg(roster.at(i)));
    }
}

// Every number is checked before any selection changes.
void ConsoleFrontEnd::select(const QString& argument, bool selected) {
    Roster& roster = m_server.roster();
    const QStringList words = argument.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        note(QStringLiteral("Give the numbers that /list shows, for example %1 1 2 .")
                 .arg(selected ? QStringLiteral("/select") : QStringLiteral("/unselect")));
        return;
    }
    QList<int> indexes;
    for (const QString& word : words) {
        bool ok = false;
        const int index = word.toInt(&ok);
        if (!ok || index < 0 || index >= roster.count()) {
            note(QStringLiteral("No roster entry %1 ; /list shows the roster .").arg(word));
            return;
        }
        indexes << index;
    }
    for (const int index : indexes) {
        roster.setSelected(index, selected);
    }
    list();
}

void ConsoleFrontEnd::editAdmission(const QString& command, const QString& argument) {
    if (argument.isEmpty()) {
        note(QStringLiteral("Give the address, for example %1 192.168.0.7 .").arg(command));
        return;
    }
    const QString address = fitToBox(argument, kAddressLimit, QStringLiteral("the address"));
    const QString answer = command == QLatin1String("/delete")
                               ? m_admission.remove(address)
                               : m_admission.entry(address, command.endsWith('!'));
    // Otherwise a box has said why it could not be done.
    if (!answer.isEmpty()) {
        note(answer);
    }
}

void ConsoleFrontEnd::setInformMode(const QString& argument) {
    ServerState& state = m_server.state();
    if (argument == QLatin1String("1") || argument == QLatin1String("2")) {
        state.informMode = static_cast<qint16>(argument.toShort());
    } else if (!argument.isEmpty()) {
        note(QStringLiteral("The inform mode is 1 or 2 ."));
        return;
    }
    note(QStringLiteral("Inform mode %1 .").arg(state.informMode));
}

void ConsoleFrontEnd::help() {
    note(QStringLiteral(
        "TEXT              send TEXT to the selected members (//TEXT sends /TEXT)\n"
        "/list             the roster, with numbers; * marks the selected members\n"
        "/select N ...     select roster entries;  /unselect N ... the other way round\n"
        "/entries          the admission list, with record numbers\n"
        "/entry ADDRESS    enter a dotted IPv4 ADDRESS into the admission list\n"
        "/entry! TEXT      enter TEXT even though it is no such address\n"
        "/delete ADDRESS   delete ADDRESS from the admission list\n"
        "/inform 1|2       1: every datagram brings the window forward; 2: it does not\n"
        "/end              the tray's End: asks first when members are present\n"
        "/quit             close the window: every member is told, the server ends\n"
        "                  (also at the end of the input, Ctrl+D, or Ctrl+C)"));
}

QString ConsoleFrontEnd::fitToBox(const QString& text, int limit, const QString& box) {
    if (text.size() <= limit) {
        return text;
    }
    const QString cut = text.left(limit);
    note(QStringLiteral("%1 takes %2 characters: %3").arg(box).arg(limit).arg(cut));
    return cut;
}

void ConsoleFrontEnd::note(const QString& text) {
    writeLines(text, QStringLiteral("-- "));
}

void ConsoleFrontEnd::writeLines(const QString& text, const QString& prefix, bool transcript) {
    m_output.write(linesOf(text, prefix, transcript));
}

void ConsoleFrontEnd::prompt(const QString& text) {
    m_output.write(ConsoleText::printable(text).toUtf8());
}

// Ends the prompt's line where no terminal has echoed the answer, so the output reads as the
// operator saw it.
void ConsoleFrontEnd::echoAnswer(const QString& answer) {
    if (!m_input.isTerminal()) {
        writeLines(answer);
    }
}
