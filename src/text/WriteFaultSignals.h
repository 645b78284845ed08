#pragma once

// Makes a write that the system refuses fail with its reason instead of ending the program: a
// file past the size limit (SIGXFSZ: the write fails with EFBIG) and a pipe or socket that
// nobody reads any more (SIGPIPE: EPIPE). Every program calls it first thing in main, so that
// the run log's cut-back and count, the console's output and the client's leave see a failed
// write and deal with it, in every mode.
void ignoreWriteFaultSignals();
