#include "cli/Subcommands.h"

#include "admission/AdmissionChange.h"
#include "admission/AdmissionFile.h"
#include "cli/RunLogText.h"
#include "cli/TerminalEncoding.h"
#include "console/StartOptions.h"
#include "text/ConsoleText.h"

namespace {

class Subcommand {
public:
    Subcommand(const QDir& directory, const TerminalEncoding& encoding, QIODevice& out,
               QIODevice& err)
        : m_directory(directory), m_encoding(encoding), m_out(out), m_err(err) {}

    int entries() {
        const Result<QList<ListedAddress>> listed = AdmissionFile(m_directory).listAddresses();
        if (!listed.ok()) {
            return complain(QStringLiteral("can not read Entry.ZQV: %1").arg(listed.reason()));
        }
        for (const ListedAddress& entry : listed.value()) {
            say(QStringLiteral("%1 %2\n")
                    .arg(entry.recordNumber, 3)
                    .arg(ConsoleText::printable(entry.address)));
        }
        return 0;
    }

    int change(AdmissionChange::Action action, const QString& address) {
        const AdmissionFile file(m_directory);
        // A box of the lookup or the editor (a full or unreadable file) is a complaint.
        AdmissionChange change(file, [this](const QString& text, const QString& title) {
            for (const QString& line : ConsoleText::lines(text)) {
                complain('[' + title + QStringLiteral("] ") + ConsoleText::printable(line));
            }
        });
        switch (change.apply(action, address)) {
            case AdmissionChange::Result::Done:
                say((action == AdmissionChange::Action::Entry ? QStringLiteral("Entered %1 .\n")
                                                              : QStringLiteral("Deleted %1 .\n"))
                        .arg(address));
                return 0;
            case AdmissionChange::Result::AlreadyListed:
                return complain(QStringLiteral("%1 is already listed").arg(address));
            case AdmissionChange::Result::NotListed:
                return complain(QStringLiteral("%1 is not listed").arg(address));
            case AdmissionChange::Result::Failed:
                break;
        }
        return StartOptions::kExitFailure;
    }

    int log(std::optional<qint16> wanted) {
        const Result<qint16> latest =
            wanted ? Result<qint16>::of(*wanted) : RunLogText::latestRun(m_directory);
        if (!latest.ok()) {
            return complain(latest.reason());
        }
        const Result<QString> text = RunLogText::read(m_directory, latest.value());
        if (!text.ok()) {
            return complain(text.reason());
        }
        say(text.value());
        return 0;
    }

private:
    void say(const QString& text) { m_out.write(m_encoding.encode(text)); }

    int complain(const QString& text) {
        m_err.write(m_encoding.encode(QStringLiteral("tavrik-server: ") + text + '\n'));
        return StartOptions::kExitFailure;
    }

    QDir m_directory;
    const TerminalEncoding& m_encoding;
    QIODevice& m_out;
    QIODevice& m_err;
};

}  // namespace

int runSubcommand(const StartOptions& options, const QDir& directory,
                  const TerminalEncoding& encoding, QIODevice& out, QIODevice& err) {
    Subcommand subcommand(directory, encoding, out, err);
    switch (options.mode) {
        case StartOptions::Mode::Entries:
            return subcommand.entries();
        case StartOptions::Mode::Admit:
            return subcommand.change(AdmissionChange::Action::Entry, options.subject);
        case StartOptions::Mode::Remove:
            return subcommand.change(AdmissionChange::Action::Delete, options.subject);
        case StartOptions::Mode::Log:
            return subcommand.log(options.run);
        default:
            return StartOptions::kExitUsage;
    }
}
