/*
 * Counts open scopes and holds at most one ending, which the last scope to close runs from its
 * destructor.
 */
#include "core/DeferredClose.h"

#include <utility>

DeferredClose::Scope::Scope(DeferredClose& owner) : m_owner(owner) {
    ++m_owner.m_depth;
}

DeferredClose::Scope::~Scope() {
    if (--m_owner.m_depth > 0 || !m_owner.m_kept) {
        return;
    }
    // Taken out first: an ending may open a Scope itself, whose end would otherwise find it still
    // kept and run it again.
    const std::function<void()> ending = std::exchange(m_owner.m_kept, nullptr);
    m_owner.m_keptCloses = false;
    ending();
}

bool DeferredClose::request(std::function<void()> close) {
    return keep(std::move(close), true);
}

void DeferredClose::requestUnlessClosing(std::function<void()> end) {
    keep(std::move(end), false);
}

bool DeferredClose::keep(std::function<void()> ending, bool closes) {
    if (!isHandling()) {
        ending();
        return true;
    }
    // A kept close stays when an End comes after it; a new close replaces either.
    if (closes || !m_keptCloses) {
        m_kept = std::move(ending);
        m_keptCloses = closes;
    }
    return false;
}
