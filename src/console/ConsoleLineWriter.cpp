#include "console/ConsoleLineWriter.h"

#include "console/ConsoleInput.h"
#include "console/JournalStream.h"
#include "text/CodePoints.h"
#include "text/ConsoleText.h"

#include <cstring>

namespace {

// Printable ASCII (0x20 to 0x7E) is shown as it is: a line of it, nearly every line of a flood,
// is copied whole. Four characters at a time, none of them looked at alone.
bool isPrintableAscii(QStringView line) {
    constexpr quint64 kHigh = 0xFF80FF80FF80FF80;
    constexpr quint64 kSign = 0x8000800080008000;
    constexpr quint64 kSpaces = 0x0020002000200020;
    constexpr quint64 kOnes = 0x0001000100010001;
    constexpr quint64 kBit7 = 0x0080008000800080;
    const char16_t* at = line.utf16();
    const char16_t* const end = at + line.size();
    quint64 other = 0;
    for (; end - at >= 4; at += 4) {
        quint64 four;
        std::memcpy(&four, at, sizeof four);
        // At 0x80 or above; below 0x20 (borrows); 0x7F (carries into bit 7).
        other |= (four & kHigh) | ((four - kSpaces) & kSign) | ((four + kOnes) & kBit7);
    }
    for (; at < end; ++at) {
        other |= quint64(*at < 0x20 || *at > 0x7E);
    }
    return other == 0;
}

// A transcript line that looks like one of the console's own gets its mark. Lines of printable
// ASCII ended by CR LF, as the chat core hands them on, are found a line at a time; from the
// first other line on, the rest is split and made printable a character at a time.
QByteArray linesOf(const QString& text, const QString& prefix, bool transcript = false) {
    QString out;
    out.reserve(text.size() + prefix.size() + 1);
    const auto add = [&](QStringView line, bool printable) {
        out += prefix;
        if (transcript && VisibleText::needsMark(line)) {
            out += VisibleText::kMark;
        }
        if (printable) {
            out += line;
        } else {
            VisibleText::appendPrintable(out, line);
        }
        out += '\n';
    };
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype end; start < all.size(); start = end + 2) {
        end = all.indexOf(u'\r', start);
        if (end < 0 || end + 1 == all.size() || all[end + 1] != u'\n' ||
            !isPrintableAscii(all.sliced(start, end - start))) {
            break;
        }
        add(all.sliced(start, end - start), true);
    }
    if (start == 0 || start < all.size()) {
        ConsoleText::forEachLine(all.sliced(start), [&](QStringView line) { add(line, false); });
    }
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

void ConsoleLineWriter::markPriorities() {
    m_info = QString::fromLatin1(JournalStream::kInfo);
    m_warning = QString::fromLatin1(JournalStream::kWarning);
}

void ConsoleLineWriter::transcript(const QString& text) {
    put(linesOf(text, m_info, true));
}

void ConsoleLineWriter::fault(const QString& text) {
    put(linesOf(text, m_warning, true));
}

void ConsoleLineWriter::caption(const QString& text) {
    write(text, QStringLiteral("== "));
}

void ConsoleLineWriter::box(const QString& text, const QString& title) {
    put(linesOf(text, m_info + boxPrefix(title)));
}

void ConsoleLineWriter::notice(const QString& text, const QString& title) {
    put(linesOf(text, m_warning + boxPrefix(title)));
}

void ConsoleLineWriter::note(const QString& text) {
    write(text, QStringLiteral("-- "));
}

void ConsoleLineWriter::write(const QString& text, const QString& prefix) {
    put(linesOf(text, m_info + prefix));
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
    if (CodePoints::count(text) <= limit) {
        return text;
    }
    const QString cut = CodePoints::left(text, limit);
    note(tr("%1 takes %2 characters: %3").arg(box).arg(limit).arg(cut));
    return cut;
}
