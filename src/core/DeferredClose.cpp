#include "core/DeferredClose.h"

#include <utility>

DeferredClose::Scope::Scope(DeferredClose& owner) : m_owner(owner) {
    ++m_owner.m_depth;
}

DeferredClose::Scope::~Scope() {
    if (--m_owner.m_depth > 0 || !m_owner.m_kept) {
        return;
    }
    const std::function<void()> close = std::exchange(m_owner.m_kept, nullptr);
    close();
}

bool DeferredClose::request(std::function<void()> close) {
    if (isHandling()) {
        m_kept = std::move(close);
        return false;
    }
    close();
    return true;
}
