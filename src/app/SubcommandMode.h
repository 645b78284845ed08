#pragma once

#include <QDir>
#include <QIODevice>

struct StartOptions;
class TerminalEncoding;

// Runs the subcommand that the options name, as Subcommands does; the exit status.
int runSubcommand(const StartOptions& options, const QDir& directory,
                  const TerminalEncoding& encoding, QIODevice& out, QIODevice& err);
