#pragma once

// Asks the kernel for a receive buffer of `bytes` on `socket`: beyond net.core.rmem_max where the
// process may (CAP_NET_ADMIN), else as much of it as that cap allows. What the kernel grants is
// used only while datagrams wait.
void requestReceiveBuffer(int socket, int bytes);
