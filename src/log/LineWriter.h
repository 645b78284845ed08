#pragma once

#include "text/Outcome.h"

#include <QByteArray>

#include <sys/types.h>

#include <vector>

// Whole lines of a file gathered in memory and handed to the system in writes of about 64 KiB,
// so that a flood of lines costs a system call per many lines. A write that fails part-way (a
// full disk) is cut back to the last whole line: a line is in the file whole or not at all.
class LineWriter {
public:
    // Bounds the memory a batch may take; the caller writes a batch that reaches it at once.
    static constexpr qsizetype kBatchLimit = qsizetype(1) << 20;
    // What one write takes, up to the end of the line that reaches it.
    static constexpr qsizetype kPieceBytes = qsizetype(64) << 10;
    // Cuts a file to a length: ftruncate, or a stand-in that fails.
    using Truncate = int (*)(int fd, off_t length);

    explicit LineWriter(Truncate truncate = ::ftruncate);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Takes `fd`, an empty file opened for writing, and owns it from now on.
    void open(int fd);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // A line is appended to batch(), then endLine() marks it whole.
    QByteArray& batch() { return m_batch; }
    void endLine() { m_lineEnds.push_back(m_batch.size()); }
    bool isEmpty() const { return m_lineEnds.empty(); }
    bool isFull() const { return m_batch.size() >= kBatchLimit; }

    // Writes the lines gathered and empties the batch. On failure, linesLost() tells how many of
    // them are not in the file.
    Outcome write();
    int linesLost() const { return m_linesLost; }

private:
    Outcome cutBackToWholeLines(qsizetype written, int error);
    // Ends a torn line left in the file with a line break of its own; false when that failed.
    // Nothing to do when the file holds none.
    bool endTornLine();
    void clear();

    const Truncate m_truncate;
    int m_fd = -1;
    // Bytes in the file: whole lines, but for a torn one that could not be cut back.
    qint64 m_fileSize = 0;
    // Bytes of the line break that must end such a torn line before anything else is written.
    int m_breakOwed = 0;
    QByteArray m_batch;
    // Where each line of the batch ends.
    std::vector<qsizetype> m_lineEnds;
    int m_linesLost = 0;
};
