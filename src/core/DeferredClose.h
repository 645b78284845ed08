#pragma once

#include <functional>

// Keeps the ending of the program out of the middle of a handling. The handling of arrivals and
// the operator's commands run inside a Scope. A box they raise can run a nested event loop, and
// a request to end that comes in there (a termination signal) waits until the outermost scope
// has ended: otherwise the rest of that handling would run after the run log was closed.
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
    // of the outermost one and gives false. Of several kept requests the last one runs, once.
    bool request(std::function<void()> close);
    bool isHandling() const { return m_depth > 0; }

private:
    int m_depth = 0;
    std::function<void()> m_kept;
};
