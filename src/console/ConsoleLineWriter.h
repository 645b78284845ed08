#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QString>

class ConsoleInput;

// The console's output lines:
//   transcript lines as they are ("| " in front of one that begins like the lines below);
//   "[Title] text" for each line of a box;  "== caption" when the caption changes;
//   "-- text" for the console's own answers.
class ConsoleLineWriter {
    Q_DECLARE_TR_FUNCTIONS(ConsoleLineWriter)

public:
    // `input` tells whether a terminal echoes what the operator types.
    ConsoleLineWriter(QIODevice& output, const ConsoleInput& input);

    // The lines of a box, for a device of their own.
    static QByteArray boxLines(const QString& text, const QString& title);
    static QString boxPrefix(const QString& title);

    // Every line from now on begins with its priority for the journal (JournalStream): the
    // notices and the notes of a fault as warnings, the rest as information.
    void markPriorities();

    void transcript(const QString& text);
    // A note of a fault among the transcript lines (an unreadable admission list, datagrams
    // lost), marked as they are.
    void fault(const QString& text);
    void caption(const QString& text);
    void box(const QString& text, const QString& title);
    // A box that arriving datagrams raise ("Error 04", "Caution", a failed write of the run log):
    // a fault the server runs on after.
    void notice(const QString& text, const QString& title);
    void note(const QString& text);
    // Lines as they are, or each behind `prefix`.
    void write(const QString& text, const QString& prefix = QString());
    // Text without a line break, for the answer to follow; asked again below any line written
    // before the answer comes.
    void prompt(const QString& text);
    // Ends the prompt's line where no terminal has echoed the answer, so the output reads as the
    // operator saw it.
    void echoAnswer(const QString& answer);
    // Ends the open prompt's line, if any, with an answer the operator did not type (none when
    // the input has ended).
    void closePrompt(const QString& answer = QString());
    // The text cut to what the window's box takes; the operator is told of a cut.
    QString fitToBox(const QString& text, int limit, const QString& box);

private:
    void put(const QByteArray& lines);

    QIODevice& m_output;
    const ConsoleInput& m_input;
    // The prompt that waits for its answer, as written; empty when none does.
    QByteArray m_prompt;
    // The priorities in front of the lines; empty unless marked.
    QString m_info;
    QString m_warning;
};
