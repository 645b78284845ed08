#include "ui/WaitingText.h"

#include <algorithm>

namespace {

// The line feeds in `text`, found by the vectorised search: counting character by character
// cost a tenth of the event thread under a flood of long lines.
qsizetype lineFeeds(QStringView text) {
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

void WaitingText::append(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    const qsizetype lines = lineFeeds(text);
    m_pieces.push_back({text, lines});
    m_size += text.size();
    m_lines += lines;
}

qsizetype WaitingText::lineEndFrom(qsizetype from) const {
    const QStringView rest = QStringView(m_pieces.front().text).mid(m_offset);
    const qsizetype feed = rest.indexOf(u'\n', std::clamp<qsizetype>(from, 0, rest.size()));
    return feed < 0 ? -1 : feed + 1;
}

void WaitingText::dropFront(qsizetype count) {
    Piece& first = m_pieces.front();
    const qsizetype rest = first.text.size() - m_offset;
    if (count >= rest) {
        m_size -= rest;
        m_lines -= first.lines;
        m_pieces.pop_front();
        m_offset = 0;
        return;
    }
    const qsizetype lines = lineFeeds(QStringView(first.text).mid(m_offset, count));
    first.lines -= lines;
    m_lines -= lines;
    m_size -= count;
    m_offset += count;
}

// Both bounds end where a line ends: behind the last of the line feeds to drop, and behind the
// line that reaches the last character to drop. What goes is up to the later of the two.
void WaitingText::keepNewest(qsizetype lines, qsizetype characters) {
    qsizetype feeds = m_lines - lines;
    qsizetype excess = m_size - characters;
    while (!m_pieces.empty() && (feeds > 0 || excess > 0)) {
        const Piece& first = m_pieces.front();
        const qsizetype rest = first.text.size() - m_offset;
        qsizetype end = rest;
        bool lineGoesOn = false;
        if (first.lines >= feeds && rest >= excess) {
            const QStringView view = QStringView(first.text).mid(m_offset);
            qsizetype afterFeeds = 0;
            for (qsizetype i = 0; i < feeds; ++i) {
                afterFeeds = view.indexOf(u'\n', afterFeeds) + 1;
            }
            const qsizetype afterLine = excess > 0 ? lineEndFrom(excess - 1) : 0;
            lineGoesOn = afterLine < 0;
            if (!lineGoesOn) {
                end = std::max(afterFeeds, afterLine);
            }
        }
        const qsizetype linesBefore = m_lines;
        dropFront(end);
        feeds -= linesBefore - m_lines;
        // The line that reaches the last character to drop ends in a later piece.
        excess = lineGoesOn ? 1 : excess - end;
        if (end < rest) {
            return;
        }
    }
}

QString WaitingText::take(qsizetype characters) {
    QString chunk;
    while (!m_pieces.empty()) {
        const Piece& first = m_pieces.front();
        const qsizetype rest = first.text.size() - m_offset;
        const qsizetype end = lineEndFrom(characters - chunk.size() - 1);
        const qsizetype count = end < 0 ? rest : end;
        if (chunk.isEmpty() && m_offset == 0 && count == rest) {
            // A whole piece goes on as it came.
            chunk = first.text;
        } else {
            chunk += QStringView(first.text).mid(m_offset, count);
        }
        dropFront(count);
        if (end >= 0) {
            break;
        }
    }
    return chunk;
}
