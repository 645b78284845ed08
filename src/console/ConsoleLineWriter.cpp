#include "console/ConsoleLineWriter.h"

#include "console/ConsoleInput.h"
#include "text/ConsoleText.h"

namespace {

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

ConsoleLineWriter::ConsoleLineWriter(QIODevice& output, const ConsoleInput& input)
    : m_output(output), m_input(input) {}

QByteArray ConsoleLineWriter::boxLines(const QString& text, const QString& title) {
    return linesOf(text, boxPrefix(title));
}

QString ConsoleLineWriter::boxPrefix(const QString& title) {
    return '[' + title + QStringLiteral("] ");
}

void ConsoleLineWriter::transcript(const QString& text) {
    put(linesOf(text, QString(), true));
}

void ConsoleLineWriter::caption(const QString& text) {
    write(text, QStringLiteral("== "));
}

void ConsoleLineWriter::box(const QString& text, const QString& title) {
    put(boxLines(text, title));
}

void ConsoleLineWriter::note(const QString& text) {
    write(text, QStringLiteral("-- "));
}

void ConsoleLineWriter::write(const QString& text, const QString& prefix) {
    put(linesOf(text, prefix));
}

void ConsoleLineWriter::prompt(const QString& text) {
    m_prompt = ConsoleText::printable(text).toUtf8();
    m_output.write(m_prompt);
}

void ConsoleLineWriter::echoAnswer(const QString& answer) {
    if (m_input.isTerminal()) {
        m_prompt.clear();
    } else {
        closePrompt(answer);
    }
}

void ConsoleLineWriter::closePrompt(const QString& answer) {
    if (m_prompt.isEmpty()) {
        return;
    }
    m_prompt.clear();
    write(answer);
}

// Lines that come while a question waits for its answer go below it, and the question is asked
// again under them, so that the answer is typed behind the question, never behind a chat line.
void ConsoleLineWriter::put(const QByteArray& lines) {
    if (m_prompt.isEmpty()) {
        m_output.write(lines);
        return;
    }
    m_output.write('\n' + lines + m_prompt);
}

QString ConsoleLineWriter::fitToBox(const QString& text, int limit, const QString& box) {
    if (text.size() <= limit) {
        return text;
    }
    const QString cut = text.left(limit);
    note(QStringLiteral("%1 takes %2 characters: %3").arg(box).arg(limit).arg(cut));
    return cut;
}
