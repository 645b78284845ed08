#pragma once

#include <functional>

// Keeps the ending of the program out of the middle of a handling. The handling of arrivals and
// the operator's commands run inside a Scope. A box they raise can run a nested event loop, and
// a request to end that comes in there (a termination signal, the tray's End) waits until the
// outermost scope has ended: otherwise the rest of that handling would run after the run log
// was closed.
class DeferredClose {
public:
    class Scope {
    public:
        explicit Scope(DeferredClose& owner);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DeferredClose& m_owner;
    };

    // Runs `close` now, outside every scope, and gives true; inside a scope keeps it for the end
    // of the outermost one and gives false. A later request takes the place of a kept one.
    bool request(std::function<void()> close);
    // The same for an ending that may still be called off (End asks first): it never takes the
    // place of a kept `request`, which ends the program whatever End would be answered.
    void requestUnlessClosing(std::function<void()> end);
    bool isHandling() const { return m_depth > 0; }

private:
    bool keep(std::function<void()> ending, bool closes);

    int m_depth = 0;
    std::function<void()> m_kept;
    bool m_keptCloses = false;
};
