#pragma once

#include <QString>

#include <deque>

// Transcript text that waits for the control: the pieces as they were handed on, shared rather
// than copied, their line feeds counted once as they come. Under a flood most of it is never
// shown, so nothing here copies or rescans more than the part that leaves.
class WaitingText {
public:
    void append(const QString& text);
    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }
    qsizetype lines() const { return m_lines; }

    // Drops the oldest text, whole lines, until at most `lines` line feeds and `characters`
    // characters remain.
    void keepNewest(qsizetype lines, qsizetype characters);
    // Takes the oldest text: at least `characters` of it, to the end of the line that reaches
    // there, or everything. A CR LF pair is never parted this way.
    QString take(qsizetype characters);

private:
    struct Piece {
        QString text;
        // Line feeds from m_offset on (for the first piece) or in the whole text.
        qsizetype lines;
    };

    // The position just behind the line feed that ends the first line reaching `from` in the
    // rest of the first piece, or -1 when that line goes on past the piece.
    qsizetype lineEndFrom(qsizetype from) const;
    // Drops `count` characters of the first piece, or all of it.
    void dropFront(qsizetype count);

    std::deque<Piece> m_pieces;
    // Where the rest of the first piece starts.
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
    qsizetype m_lines = 0;
};
