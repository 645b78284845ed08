/*
 * Both signals are ignored process-wide, a setting that exec'd programs inherit.
 */
#include "text/WriteFaultSignals.h"

#include <csignal>

void ignoreWriteFaultSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}
