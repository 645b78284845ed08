#pragma once

#include "text/Outcome.h"

class UdpEndpoint;

// Splits `entryText`, aims the endpoint at its address and port and sends `message` as one
// datagram. The destination stays set afterwards. Fails when the entry cannot be split or the
// send fails.
Outcome sendToEntry(UdpEndpoint& endpoint, const QString& entryText, const QString& message);
