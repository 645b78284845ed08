#pragma once

#include "text/Outcome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <deque>

// One server's transcript kept across runs, in a folder of the user's data: a UTF-8 text file
// per server address and port, one line per transcript line ("2027-01-05T03:04:05 text", the
// local time). It holds the newest kMostLines lines and at most kMostBytes; each save writes the
// whole file beside the old one and renames it over, so that a crash or a full disk leaves the
// old file or the new, never half of one. No link is followed. A file that can not be read, or
// is not what this class writes, costs the history, nothing else: the next save replaces it.
class ChatHistory {
    Q_DECLARE_TR_FUNCTIONS(ChatHistory)
public:
    static constexpr qsizetype kMostLines = 2000;
    static constexpr qsizetype kMostBytes = 256 * 1024;
    // A line longer than this is cut, as the transcript cuts it.
    static constexpr qsizetype kMostLineCharacters = 4000;

    struct Line {
        QDateTime time;
        QString text;
    };

    // $XDG_DATA_HOME/tavrik-chat (~/.local/share/tavrik-chat).
    static QString defaultFolder();

    ChatHistory(QString folder, const QString& serverAddress, quint16 serverPort);

    QString path() const { return m_path; }
    // What the file holds; a failure says why it holds nothing usable. A missing file is empty.
    Outcome load();
    // Made printable: a line break from the network can not make a line of its own.
    void add(const QDateTime& time, const QString& text);
    const std::deque<Line>& lines() const { return m_lines; }
    // Writes the file when something was added since the last save.
    Outcome save();

private:
    static QByteArray lineBytes(const Line& line);
    void trim();

    QString m_folder;
    QString m_path;
    std::deque<Line> m_lines;
    qsizetype m_bytes = 0;
    bool m_changed = false;
};
