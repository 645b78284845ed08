#pragma once

#include <QDir>
#include <QIODevice>

struct StartOptions;
class TerminalEncoding;

// The subcommands on the data folder: entries, admit ADDRESS, remove ADDRESS, log [RUN]. Answers
// go to `out`, complaints to `err`, both in the terminal's encoding. Gives the exit status: 0,
// or 1 when it can not be done (already listed, not listed, a file that can not be used).
int runSubcommand(const StartOptions& options, const QDir& directory,
                  const TerminalEncoding& encoding, QIODevice& out, QIODevice& err);
