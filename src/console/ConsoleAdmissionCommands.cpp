#include "console/ConsoleAdmissionCommands.h"

#include "admission/AdmissionFile.h"
#include "net/LocalAddress.h"
#include "text/WidthFolding.h"

ConsoleAdmissionCommands::ConsoleAdmissionCommands(const AdmissionFile& file,
                                                   BoxOnlyView::Show show)
    : m_file(file), m_change(file, std::move(show)) {}

QStringList ConsoleAdmissionCommands::entries() const {
    const Result<QList<ListedAddress>> listed = m_file.listAddresses();
    if (!listed.ok()) {
        return {tr("Can not read %1 : %2").arg(m_file.filePath(), listed.reason())};
    }
    if (listed.value().isEmpty()) {
        return {tr("The admission list is empty .")};
    }
    QStringList lines;
    for (const ListedAddress& entry : listed.value()) {
        lines << QStringLiteral("%1 %2").arg(entry.recordNumber, 3).arg(entry.address);
    }
    return lines;
}

QString ConsoleAdmissionCommands::entry(const QString& typed, bool forced) {
    if (!forced && !isCanonicalIPv4(WidthFolding::fold(typed))) {
        return tr("%1 is not a dotted IPv4 address such as 192.168.0.7 ; /entry! %1 enters it "
                  "all the same .")
            .arg(typed);
    }
    return answer(
        AdmissionChange::Action::Entry, typed,
        forced ? AdmissionEditor::Entering::AnyText : AdmissionEditor::Entering::AddressOnly);
}

QString ConsoleAdmissionCommands::remove(const QString& typed) {
    return answer(AdmissionChange::Action::Delete, typed, AdmissionEditor::Entering::AddressOnly);
}

// Answered with the address as the editor reads it, full-width characters folded.
QString ConsoleAdmissionCommands::answer(AdmissionChange::Action action, const QString& typed,
                                         AdmissionEditor::Entering entering) {
    const QString address = WidthFolding::fold(typed);
    switch (m_change.apply(action, typed, entering)) {
        case AdmissionChange::Result::Done:
            return (action == AdmissionChange::Action::Entry ? tr("Entered %1 .")
                                                             : tr("Deleted %1 ."))
                .arg(address);
        case AdmissionChange::Result::NotListed:
            return tr("%1 is not listed .").arg(address);
        case AdmissionChange::Result::AlreadyListed:
            return tr("%1 is listed already .").arg(address);
        case AdmissionChange::Result::Failed:
            break;
    }
    return {};
}
