#pragma once

#include "text/Outcome.h"

#include <QByteArray>

#include <vector>

// Whole lines of a file gathered in memory and handed to the system in a few writes, about one
// per page, so that a flood of lines costs a system call per page rather than per line. A write
// that fails part-way (a full disk) is cut back to the last whole line: a line is in the file whole
// or not at all.
class LineWriter {
public:
    // Bounds the memory a batch may take; the caller writes a batch that reaches it at once.
    static constexpr qsizetype kBatchLimit = qsizetype(1) << 20;

    LineWriter();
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
    void clear();

    int m_fd = -1;
    // Bytes in the file: all of them whole lines.
    qint64 m_fileSize = 0;
    QByteArray m_batch;
    // Where each line of the batch ends.
    std::vector<qsizetype> m_lineEnds;
    int m_linesLost = 0;
};
