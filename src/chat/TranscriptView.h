#pragma once

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTimer>

#include <deque>

// The transcript: one line per datagram, each with its local time; chat as it came (control
// characters made visible, a line that begins like one of the client's own marked), the lines
// sent told apart, and the client's own news. Lines wait and go in together, every kFlushMs
// while a flood lasts and at most kMostPerFlush at a time, so that one batch never holds the
// window up for long; the control keeps the newest kMostLines lines and kMostCharacters
// characters, as the server's transcript does, so that no flood can freeze the window or fill
// the memory.
class TranscriptView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMostLines = 100000;
    static constexpr qsizetype kMostCharacters = 8 * 1024 * 1024;
    // A chat line longer than this is cut, as the server cuts it in its transcript.
    static constexpr qsizetype kMostLineCharacters = 4000;
    static constexpr int kFlushMs = 50;
    static constexpr int kMostPerFlush = 2000;

    // History: a line of an earlier run, shown as it was kept.
    enum class Kind { Chat, Own, Note, History };

    explicit TranscriptView(QWidget* parent = nullptr);

    // `time` is shown in front of the line; by default the local time of now.
    void appendLine(Kind kind, const QString& text, const QString& time = {});
    // Lines shown (waiting ones not counted).
    int lineCount() const { return static_cast<int>(m_lengths.size()); }

signals:
    // A line of chat or news as it will be shown, before it waits for its batch; not the lines
    // sent, which the person has just typed.
    void lineComing(const QString& text);
    // After each batch: the newest line as shown, and how many came with it.
    void linesShown(const QString& newest, int count);

private:
    struct Waiting {
        Kind kind;
        QString time;
        QString text;
    };

    void flush();
    void trim();
    const QTextCharFormat& format(Kind kind) const;

    std::deque<Waiting> m_waiting;
    // The length of each line in the control, oldest first, and their sum.
    std::deque<qsizetype> m_lengths;
    qsizetype m_characters = 0;
    QTimer m_flushTimer;
    QTextCharFormat m_timeFormat;
    QTextCharFormat m_chatFormat;
    QTextCharFormat m_ownFormat;
    QTextCharFormat m_noteFormat;
    QTextCharFormat m_historyFormat;
};
