/*
 * Packs payloads into one byte buffer and records each one's offset, length and source in a slot,
 * so datagram i is found through slot i. Appending and truncating change both vectors together,
 * which keeps the offsets valid.
 */
#include "ReceivedBatch.h"

#include <arpa/inet.h>

namespace {

// Batches of small datagrams keep their buffers; one that held large ones gives them back.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;

}  // namespace

QString ReceivedBatch::source(int i) const {
    in_addr address{htonl(sourceAddress(i))};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

qint64 ReceivedBatch::cost() const {
    return byteCount() + static_cast<qint64>(m_slots.size()) * kSlotBytes;
}

void ReceivedBatch::clear() {
    m_bytes.clear();
    m_slots.clear();
}

void ReceivedBatch::reserve(int count, std::size_t bytes) {
    m_slots.reserve(m_slots.size() + static_cast<std::size_t>(count));
    m_bytes.reserve(m_bytes.size() + bytes);
}

void ReceivedBatch::append(const char* data, std::size_t length, std::uint32_t source) {
    // The slot is added first, because its offset is the buffer's size before the payload goes in.
    m_slots.push_back(
        {static_cast<std::uint32_t>(m_bytes.size()), static_cast<std::uint32_t>(length), source});
    m_bytes.insert(m_bytes.end(), data, data + length);
}

void ReceivedBatch::truncate(int count) {
    if (count >= this->count()) {
        return;
    }
    // Payloads lie in slot order, so the first dropped slot's offset is the byte count to keep:
    // lengths 10, 20 and 30 cut to two keep 30 bytes.
    m_bytes.resize(m_slots[static_cast<size_t>(count)].offset);
    m_slots.resize(static_cast<size_t>(count));
}

void ReceivedBatch::recycle() {
    clear();
    if (m_bytes.capacity() > kKeptBufferBytes) {
        // clear leaves the capacity in place; swapping with an empty vector gives it up.
        std::vector<char>().swap(m_bytes);
    }
}
