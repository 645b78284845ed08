#pragma once

struct StartOptions;

// Runs the console front end on standard input and output until it ends; needs a
// QCoreApplication (never the widget application) and returns its exit code.
int runConsole(const StartOptions& options);
