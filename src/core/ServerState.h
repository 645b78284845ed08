#pragma once

#include "log/RunLogState.h"

#include <QtGlobal>

// The variables every part of the server shares, alive from the main window's load step to the
// end of the program.
struct ServerState : RunLogState {
    // 1: every arriving datagram brings the main window forward; 2: it does not.
    qint16 informMode = 1;
};
