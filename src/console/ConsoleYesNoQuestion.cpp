/*
 * Prints the box once, then prompts and reads lines until one is a clear yes or no, running a
 * nested event loop while no line is waiting.
 */
#include "console/ConsoleYesNoQuestion.h"

#include "console/ClosableInput.h"
#include "console/ConsoleLineWriter.h"

#include <QEventLoop>

#include <optional>

ConsoleYesNoQuestion::ConsoleYesNoQuestion(ClosableInput& input, ConsoleLineWriter& lines)
    : m_input(input), m_lines(lines) {}

bool ConsoleYesNoQuestion::ask(const QString& text, const QString& title) {
    m_lines.box(text, title);
    QEventLoop loop;
    m_open = &loop;
    QObject::connect(&m_input, &ClosableInput::changed, &loop, &QEventLoop::quit);
    std::optional<bool> answer;
    while (!answer) {
        m_lines.prompt(ConsoleLineWriter::boxPrefix(title) + QStringLiteral("(Y/n) "));
        QString line;
        bool answered = false;
        // The queue is looked at before each wait, as a line that is already there may bring no
        // further signal; a wake-up without a line just waits again.
        while (!(answered = m_input.takeLine(line)) && !m_input.atEnd()) {
            loop.exec();
        }
        if (!answered) {
            m_lines.closePrompt(QStringLiteral("n"));
            answer = false;
            break;
        }
        m_lines.echoAnswer(line);
        const QString word = line.trimmed().toLower();
        // Case and outer spaces do not count: " YES " becomes "yes", and a blank line takes the
        // default.
        if (word.isEmpty() || word == QLatin1String("y") || word == QLatin1String("yes")) {
            answer = true;
        } else if (word == QLatin1String("n") || word == QLatin1String("no")) {
            answer = false;
        } else {
            m_lines.note(tr("Answer y or n ."));
        }
    }
    m_open = nullptr;
    return *answer;
}
