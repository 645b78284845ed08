/*
 * Turns the parsed mode into one call on a Subcommands object, built for the given folder,
 * encoding and devices, and returns its result as the exit status.
 */
#include "app/SubcommandMode.h"

#include "app/StartOptions.h"
#include "cli/Subcommands.h"

int runSubcommand(const StartOptions& options, const QDir& directory,
                  const TerminalEncoding& encoding, QIODevice& out, QIODevice& err) {
    Subcommands subcommands(directory, encoding, out, err);
    switch (options.mode) {
        case StartOptions::Mode::Entries:
            return subcommands.entries();
        case StartOptions::Mode::Admit:
            return subcommands.change(AdmissionChange::Action::Entry, options.subject);
        case StartOptions::Mode::Remove:
            return subcommands.change(AdmissionChange::Action::Delete, options.subject);
        case StartOptions::Mode::Log:
            return subcommands.log(options.run);
        default:
            // Desktop, Console and Serve are no subcommands: they run nothing here and give status
            // 2.
            return StartOptions::kExitUsage;
    }
}
