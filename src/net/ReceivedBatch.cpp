#include "ReceivedBatch.h"

#include <arpa/inet.h>
#include <sys/mman.h>

#include <new>

namespace {

// Batches of small datagrams keep their buffers; one that held large ones gives them back.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;
// Blocks from this size on are mapped.
constexpr std::size_t kMappedBytes = 128 * 1024;

}  // namespace

template <typename T>
T* BatchAllocator<T>::allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedBytes) {
        return static_cast<T*>(::operator new(bytes));
    }
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return static_cast<T*>(block);
}

template <typename T>
void BatchAllocator<T>::deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedBytes) {
        ::operator delete(p);
    } else {
        ::munmap(p, bytes);
    }
}

template struct BatchAllocator<char>;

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

void ReceivedBatch::appendAll(const ReceivedBatch& other) {
    const auto base = static_cast<std::uint32_t>(m_bytes.size());
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    for (const Slot& slot : other.m_slots) {
        m_slots.push_back({base + slot.offset, slot.length, slot.source});
    }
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
        decltype(m_bytes)().swap(m_bytes);
    }
}
