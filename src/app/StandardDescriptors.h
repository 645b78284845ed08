#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed (a program started without them) on
// /dev/null. Called first thing in main: otherwise the first file or wake-up descriptor the
// program opens takes the free number and is read as input or written as output.
void reopenClosedStandardDescriptors();
