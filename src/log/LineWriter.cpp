#include "log/LineWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// What a line takes on average, for reserving room up front.
constexpr qsizetype kTypicalLine = 64;
const qint64 kPageSize = ::sysconf(_SC_PAGESIZE);

}  // namespace

LineWriter::LineWriter() {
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
}

void LineWriter::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    clear();
}

// The system may stop a write part-way at a page boundary when the process is killed; a write
// that stays within one page is never torn. So each write goes up to the line that crosses the
// next page boundary: only such a line can ever be torn, as when each line had its own write.
Outcome LineWriter::write() {
    m_linesLost = 0;
    const qsizetype size = m_batch.size();
    auto nextEnd = m_lineEnds.begin();
    for (qsizetype written = 0; written < size;) {
        const qint64 pageEnd = ((m_fileSize + written) / kPageSize + 1) * kPageSize;
        nextEnd = std::lower_bound(nextEnd, m_lineEnds.end(), pageEnd - m_fileSize);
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
// room to shrink a file.
Outcome LineWriter::cutBackToWholeLines(qsizetype written, int error) {
    const auto wholeEnd = std::upper_bound(m_lineEnds.begin(), m_lineEnds.end(), written);
    const qsizetype kept = wholeEnd == m_lineEnds.begin() ? 0 : *(wholeEnd - 1);
    m_linesLost = int(m_lineEnds.end() - wholeEnd);
    m_fileSize += kept;
    if (kept != written) {
        // Should the cut fail, the next batch overwrites the torn part from the line's start.
        [[maybe_unused]] const int cut = ::ftruncate(m_fd, m_fileSize);
        ::lseek(m_fd, m_fileSize, SEEK_SET);
    }
    clear();
    return Outcome::failure(QString::fromLocal8Bit(std::strerror(error)));
}

void LineWriter::clear() {
    m_batch.resize(0);
    m_lineEnds.clear();
}
