/*
 * Runs one command on the data folder and turns its outcome into output and an exit status.
 * Results go out through answer() or say(), failures through complain(), whose kFailed the
 * commands can return directly. A listing is built whole before it is written, so a failed read
 * prints the complaint and no partial listing.
 */
#include "cli/Subcommands.h"

#include "admission/AdmissionFile.h"
#include "cli/RunLogText.h"
#include "cli/TerminalEncoding.h"
#include "text/ConsoleText.h"

int Subcommands::entries() {
    const Result<QList<ListedAddress>> listed = AdmissionFile(m_directory).listAddresses();
    if (!listed.ok()) {
        return complain(tr("can not read Entry.ZQV: %1").arg(listed.reason()));
    }
    QString text;
    for (const ListedAddress& entry : listed.value()) {
        // The number is padded on the left to three places: record 7 gives two blanks, "7", a
        // blank and the address.
        text += QStringLiteral("%1 %2\n")
                    .arg(entry.recordNumber, 3)
                    .arg(ConsoleText::printable(entry.address));
    }
    return answer(text);
}

int Subcommands::change(AdmissionChange::Action action, const QString& address) {
    const AdmissionFile file(m_directory);
    // A box of the lookup or the editor (a full or unreadable file) is a complaint.
    AdmissionChange change(file, [this](const QString& text, const QString& title) {
        // A text of several lines becomes one complaint per line, each with the title in front;
        // the exit status comes from the switch below.
        for (const QString& line : ConsoleText::lines(text)) {
            complain('[' + title + QStringLiteral("] ") + ConsoleText::printable(line));
        }
    });
    switch (change.apply(action, address)) {
        case AdmissionChange::Result::Done:
            say((action == AdmissionChange::Action::Entry ? tr("Entered %1 .\n")
                                                          : tr("Deleted %1 .\n"))
                    .arg(address));
            return 0;
        case AdmissionChange::Result::AlreadyListed:
            return complain(tr("%1 is already listed").arg(address));
        case AdmissionChange::Result::NotListed:
            return complain(tr("%1 is not listed").arg(address));
        case AdmissionChange::Result::Failed:
            break;
    }
    return kFailed;
}

int Subcommands::log(std::optional<qint16> wanted) {
    // Tests whether a run was given, not its value, so run 0 can be asked for too; the run counter
    // is read only when none was given.
    const Result<qint16> latest =
        wanted ? Result<qint16>::of(*wanted) : RunLogText::latestRun(m_directory);
    if (!latest.ok()) {
        return complain(latest.reason());
    }
    const Result<QString> text = RunLogText::read(m_directory, latest.value());
    if (!text.ok()) {
        return complain(text.reason());
    }
    return answer(text.value());
}

// Unlike answer(), reports no failed write: the change is already made by then, and its status
// stays 0.
void Subcommands::say(const QString& text) {
    m_out.write(m_encoding.encode(text));
}

// A listing that did not reach its reader (a pipe closed early, a full disk) is not done.
int Subcommands::answer(const QString& text) {
    const QByteArray bytes = m_encoding.encode(text);
    // Compared in encoded bytes, not characters; the -1 that write() gives on an error differs
    // from any size as well.
    if (m_out.write(bytes) != bytes.size()) {
        return complain(tr("can not write the output: %1").arg(m_out.errorString()));
    }
    return 0;
}

int Subcommands::complain(const QString& text) {
    m_err.write(m_encoding.encode(QStringLiteral("tavrik-server: ") + text + '\n'));
    return kFailed;
}
