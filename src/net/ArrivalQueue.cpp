#include "ArrivalQueue.h"

#include <algorithm>

bool ArrivalQueue::push(ReceivedBatch& batch, ArrivalRoom room) {
    const std::lock_guard lock(m_mutex);
    if (room.bytesEach > 0) {
        m_keptBytes -= room.datagrams * room.bytesEach;
        m_keptDatagrams -= room.datagrams;
    }
    int fits = 0;
    qint64 bytes = m_waitingBytes;
    while (fits < batch.count() && m_waitingDatagrams + fits < m_limits.datagrams) {
        const qint64 cost = batch.bytes(fits).size() + ReceivedBatch::kSlotBytes;
        if (bytes + cost > m_limits.bytes) {
            break;
        }
        bytes += cost;
        ++fits;
    }
    m_droppedFull += batch.count() - fits;
    batch.truncate(fits);
    if (fits == 0) {
        batch.clear();
        return false;
    }
    m_waitingBytes += batch.cost();
    m_waitingDatagrams += fits;
    m_pushed += fits;
    // Small batches, as several receiving threads that keep up make them, are joined to the one
    // before, so that the event thread takes a batch at a time at the cost of a few.
    if (!m_waiting.empty() && m_waiting.back().count() + fits <= kJoinedDatagrams &&
        m_waiting.back().byteCount() + batch.byteCount() <= kJoinedBytes) {
        m_waiting.back().appendAll(batch);
        batch.clear();
    } else {
        m_waiting.push_back(std::move(batch));
        batch = ReceivedBatch();
        if (!m_spares.empty()) {
            batch = std::move(m_spares.back());
            m_spares.pop_back();
        }
    }
    const bool tell = !m_announced;
    m_announced = true;
    return tell;
}

ArrivalRoom ArrivalQueue::keepRoom(int most, qint64 largest) {
    if (!m_limits.waitInKernel) {
        return {most, 0};
    }
    const std::lock_guard lock(m_mutex);
    const qint64 each = largest + ReceivedBatch::kSlotBytes;
    const qint64 byCount = m_limits.datagrams - m_waitingDatagrams - m_keptDatagrams;
    const qint64 byBytes = (m_limits.bytes - m_waitingBytes - m_keptBytes) / each;
    qint64 fits = std::max<qint64>(0, std::min({qint64{most}, byCount, byBytes}));
    if (fits == 0 && m_waitingDatagrams == 0 && m_keptDatagrams == 0) {
        fits = 1;
    }
    m_keptBytes += fits * each;
    m_keptDatagrams += fits;
    return {int(fits), each};
}

void ArrivalQueue::announced() {
    const std::lock_guard lock(m_mutex);
    // Cleared before the batches are taken, so that a push during the drain asks for a new notice.
    m_announced = false;
}

bool ArrivalQueue::take(ReceivedBatch& batch, bool& released) {
    const std::lock_guard lock(m_mutex);
    released = false;
    // Runs before the emptiness test, so a false return also leaves the caller's batch empty.
    recycle(batch);
    if (m_waiting.empty()) {
        return false;
    }
    batch = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_waitingBytes -= batch.cost();
    m_takenBytes += batch.cost();
    m_waitingDatagrams -= batch.count();
    m_taken += batch.count();
    // The taken total carries over when the queue empties below the threshold, so steady light
    // traffic reaches it in time too.
    if (m_waiting.empty() && m_takenBytes >= kFloodBytes) {
        m_takenBytes = 0;
        // The deque's blocks too.
        std::deque<ReceivedBatch>().swap(m_waiting);
        released = true;
    }
    return true;
}

qint64 ArrivalQueue::discardAll() {
    const std::lock_guard lock(m_mutex);
    const qint64 discarded = m_waitingDatagrams;
    // Counted as taken, so that takenTotal still catches up with pushedTotal.
    m_taken += discarded;
    std::deque<ReceivedBatch>().swap(m_waiting);
    m_waitingBytes = 0;
    m_waitingDatagrams = 0;
    return discarded;
}

void ArrivalQueue::recycle(ReceivedBatch& batch) {
    batch.recycle();
    if (m_spares.size() < kSpareBatches) {
        m_spares.push_back(std::move(batch));
    }
    batch = ReceivedBatch();
}

qint64 ArrivalQueue::droppedFull() const {
    const std::lock_guard lock(m_mutex);
    return m_droppedFull;
}

qint64 ArrivalQueue::waitingBytes() const {
    const std::lock_guard lock(m_mutex);
    return m_waitingBytes;
}

qint64 ArrivalQueue::pushedTotal() const {
    const std::lock_guard lock(m_mutex);
    return m_pushed;
}

qint64 ArrivalQueue::takenTotal() const {
    const std::lock_guard lock(m_mutex);
    return m_taken;
}
