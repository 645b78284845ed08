#include "log/LineWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// What a line takes on average, for reserving room up front.
constexpr qsizetype kTypicalLine = 64;
constexpr char kLineBreak[] = "\r\n";
constexpr int kLineBreakSize = sizeof kLineBreak - 1;

}  // namespace

LineWriter::LineWriter(Truncate truncate) : m_truncate(truncate) {
    // Room for a full batch at once, so that gathering lines allocates nothing.
    m_batch.reserve(kBatchLimit + kBatchLimit / 4);
    m_lineEnds.reserve(kBatchLimit / kTypicalLine);
}

LineWriter::~LineWriter() {
    close();
}

void LineWriter::open(int fd) {
    close();
    m_fd = fd;
    m_fileSize = 0;
    m_breakOwed = 0;
}

void LineWriter::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    clear();
}

// Each write ends at a line's end. The system may stop a write part-way where a page of the file
// ends, when the process is killed: the file then holds whole lines and the beginning of one,
// cut at that page boundary, as it would with a write per line.
Outcome LineWriter::write() {
    m_linesLost = 0;
    if (!endTornLine()) {
        m_linesLost = int(m_lineEnds.size());
        clear();
        return Outcome::failure(QString::fromLocal8Bit(std::strerror(errno)));
    }
    const qsizetype size = m_batch.size();
    auto nextEnd = m_lineEnds.begin();
    for (qsizetype written = 0; written < size;) {
        nextEnd = std::lower_bound(nextEnd, m_lineEnds.end(), written + kPieceBytes);
        const qsizetype upTo = nextEnd == m_lineEnds.end() ? size : *nextEnd;
        while (written < upTo) {
            const ssize_t count =
                ::write(m_fd, m_batch.constData() + written, size_t(upTo - written));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return cutBackToWholeLines(written, count < 0 ? errno : ENOSPC);
            }
            written += count;
        }
    }
    m_fileSize += size;
    clear();
    return Outcome::success();
}

// The part of a line that did reach the file is taken off again; the file system always has
// room to shrink a file. Should the cut fail all the same, the torn part stays where it is and
// the next write starts a new line after it: no later line can land on it and leave some of its
// bytes behind, unseen.
Outcome LineWriter::cutBackToWholeLines(qsizetype written, int error) {
    const auto wholeEnd = std::upper_bound(m_lineEnds.begin(), m_lineEnds.end(), written);
    const qsizetype kept = wholeEnd == m_lineEnds.begin() ? 0 : *(wholeEnd - 1);
    m_linesLost = int(m_lineEnds.end() - wholeEnd);
    if (kept == written) {
        m_fileSize += kept;
    } else if (m_truncate(m_fd, off_t(m_fileSize + kept)) == 0) {
        m_fileSize += kept;
        ::lseek(m_fd, off_t(m_fileSize), SEEK_SET);
    } else {
        m_fileSize += written;
        m_breakOwed = kLineBreakSize;
    }
    clear();
    return Outcome::failure(QString::fromLocal8Bit(std::strerror(error)));
}

bool LineWriter::endTornLine() {
    while (m_breakOwed > 0) {
        const ssize_t count =
            ::write(m_fd, kLineBreak + (kLineBreakSize - m_breakOwed), size_t(m_breakOwed));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            errno = count < 0 ? errno : ENOSPC;
            return false;
        }
        m_fileSize += count;
        m_breakOwed -= int(count);
    }
    return true;
}

void LineWriter::clear() {
    m_batch.resize(0);
    m_lineEnds.clear();
}
