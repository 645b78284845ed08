/*
 * Keeps one server's transcript lines in memory, oldest first, and moves them to and from a text
 * file. load() fills the list and add() appends to it; both call trim(), which drops the oldest
 * lines until count and bytes fit. lineBytes() alone makes a line's file form, so the total in
 * m_bytes is the size that save() writes. m_changed tells save() whether there is anything to
 * write.
 */
#include "chat/ChatHistory.h"

#include "text/RegularFile.h"
#include "text/VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
// "2027-01-05T03:04:05 ": the time and its space.
constexpr qsizetype kTimeLength = 20;
// Larger than any file this class writes: not read at all.
constexpr qint64 kMostFileBytes = 4 * ChatHistory::kMostBytes;

}  // namespace

QString ChatHistory::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tavrik-chat");
}

ChatHistory::ChatHistory(QString folder, const QString& serverAddress, quint16 serverPort)
    : m_folder(std::move(folder)),
      m_path(QDir(m_folder).filePath(
          QStringLiteral("%1-%2.history").arg(serverAddress).arg(serverPort))) {}

Outcome ChatHistory::load() {
    m_lines.clear();
    m_bytes = 0;
    // exists() looks through a link, so a link to nothing counts as absent there; the second test
    // sends it on to the open below instead of taking it for a missing file.
    if (!QFile::exists(m_path) && !QFileInfo(m_path).isSymLink()) {
        return Outcome::success();
    }
    // Whatever happens below, the next save writes a sound file in place of this one.
    m_changed = true;
    QFile file;
    if (const Outcome opened = RegularFile::open(file, m_path, O_RDONLY, QIODevice::ReadOnly);
        !opened.ok()) {
        return opened;
    }
    if (file.size() > kMostFileBytes) {
        return Outcome::failure(tr("it is larger than any history this program writes"));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Outcome::failure(file.errorString());
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        return Outcome::failure(tr("it is not UTF-8 text"));
    }
    // Parsed into a list of its own, so that a bad line further down leaves m_lines empty, not
    // half filled.
    std::deque<Line> lines;
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QDateTime time =
            QDateTime::fromString(line.left(kTimeLength - 1).toString(), kTimeFormat);
        // The size is tested before character 19 is read. A line of a time, a space and nothing
        // more passes and has an empty text.
        if (!time.isValid() || line.size() < kTimeLength || line[kTimeLength - 1] != u' ') {
            return Outcome::failure(tr("a line of it does not begin with a time"));
        }
        // Made printable again: the file is not the only writer's to trust.
        lines.push_back({time, VisibleText::printable(line.mid(kTimeLength).toString())});
    }
    m_lines = std::move(lines);
    for (const Line& line : m_lines) {
        m_bytes += lineBytes(line).size();
    }
    trim();
    m_changed = false;
    return Outcome::success();
}

void ChatHistory::add(const QDateTime& time, const QString& text) {
    const QString cut = text.size() > kMostLineCharacters
                            ? text.left(kMostLineCharacters) + QStringLiteral(" …")
                            : text;
    m_lines.push_back({time, VisibleText::printable(cut)});
    // For the text "Hi" this adds 23: 19 for the time, 1 for the space, 2 for the text and 1 for
    // the line break.
    m_bytes += lineBytes(m_lines.back()).size();
    trim();
    m_changed = true;
}

QByteArray ChatHistory::lineBytes(const Line& line) {
    return (line.time.toString(kTimeFormat) + ' ' + line.text + '\n').toUtf8();
}

void ChatHistory::trim() {
    while (!m_lines.empty() &&
           (m_lines.size() > static_cast<size_t>(kMostLines) || m_bytes > kMostBytes)) {
        // The line is encoded again to learn its size, so a line must not be altered while it is
        // in the list, or m_bytes drifts.
        m_bytes -= lineBytes(m_lines.front()).size();
        m_lines.pop_front();
    }
}

Outcome ChatHistory::save() {
    if (!m_changed) {
        return Outcome::success();
    }
    if (!QDir().mkpath(m_folder)) {
        return Outcome::failure(tr("the folder %1 can not be made").arg(m_folder));
    }
    QByteArray bytes;
    bytes.reserve(m_bytes);
    for (const Line& line : m_lines) {
        bytes += lineBytes(line);
    }
    const QString temporary = m_path + QStringLiteral(".new");
    // The chat is the user's own: readable by nobody else.
    const Result<int> descriptor = RegularFile::open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!descriptor.ok()) {
        return descriptor.outcome();
    }
    QFile file;
    file.open(descriptor.value(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    // write() may only fill a buffer, so a full disk can first show in flush(). The reason is read
    // before close() and remove(), which can reset it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temporary);
        return Outcome::failure(reason);
    }
    file.close();
    // rename(2) replaces whatever has the name, a link included, and never follows one.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(m_path).constData()) != 0) {
        // errno is read before remove(), which can change it. m_changed stays true, so the next
        // save() tries again.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return Outcome::failure(reason);
    }
    m_changed = false;
    return Outcome::success();
}
