#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

// Storage for the bytes of a batch: blocks of a batch of large datagrams (megabytes) are mapped
// from the system and unmapped when freed, never kept in the allocator's heap, where a flood of
// them, made on one thread and freed on another, would pile up.
template <typename T>
struct BatchAllocator {
    using value_type = T;
    BatchAllocator() = default;
    template <typename U>
    BatchAllocator(const BatchAllocator<U>&) {}
    T* allocate(std::size_t n);
    void deallocate(T* p, std::size_t n);
    bool operator==(const BatchAllocator&) const { return true; }
};

// The datagrams of one receive call, undecoded: their bytes side by side in one buffer, each with
// the IPv4 address it came from. Reused from batch to batch, so that receiving allocates nothing
// once the buffers have grown to the size of the traffic.
class ReceivedBatch {
public:
    // What a datagram costs beside its payload: its slot.
    static constexpr qint64 kSlotBytes = 3 * sizeof(std::uint32_t);

    int count() const { return static_cast<int>(m_slots.size()); }
    QByteArrayView bytes(int i) const {
        return {m_bytes.data() + m_slots[static_cast<size_t>(i)].offset,
                static_cast<qsizetype>(m_slots[static_cast<size_t>(i)].length)};
    }
    // In host byte order.
    std::uint32_t sourceAddress(int i) const { return m_slots[static_cast<size_t>(i)].source; }
    // The source as dotted text.
    QString source(int i) const;
    // The payload bytes held.
    qint64 byteCount() const { return static_cast<qint64>(m_bytes.size()); }
    // What the batch costs the queue: payloads and a slot for each.
    qint64 cost() const;

    void clear();
    // Room for `count` datagrams of `bytes` in all, so that appending them grows nothing.
    void reserve(int count, std::size_t bytes);
    void append(const char* data, std::size_t length, std::uint32_t source);
    // Appends every datagram of `other`, in order.
    void appendAll(const ReceivedBatch& other);
    // Keeps the first `count` datagrams only.
    void truncate(int count);
    // Empty again; the buffers are given back to the system once they have grown past what
    // small datagrams need, so that a flood of large ones leaves no spare megabytes behind.
    void recycle();

private:
    struct Slot {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t source;
    };
    std::vector<char, BatchAllocator<char>> m_bytes;
    std::vector<Slot> m_slots;
};
