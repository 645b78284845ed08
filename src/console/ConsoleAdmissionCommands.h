#pragma once

#include "admission/AdmissionChange.h"

#include <QCoreApplication>
#include <QStringList>

// The console's commands on the admission list, each answered with the text the console shows.
// Only a dotted IPv4 address can ever match a join, so /entry takes nothing else unless forced
// (/entry!). /delete is never refused, so that such an entry can go again. Full-width ASCII (an
// input method's full-width mode) is read as the ASCII it stands for, as in the desktop editor.
class ConsoleAdmissionCommands {
    Q_DECLARE_TR_FUNCTIONS(ConsoleAdmissionCommands)

public:
    ConsoleAdmissionCommands(const AdmissionFile& file, BoxOnlyView::Show show);

    // /entries: the live records with their numbers.
    QStringList entries() const;
    // /entry, or /entry! when forced, of an address already cut to its box. Empty when a box
    // has said why it could not be done.
    QString entry(const QString& address, bool forced);
    // /delete.
    QString remove(const QString& address);

private:
    QString answer(AdmissionChange::Action action, const QString& typed,
                   AdmissionEditor::Entering entering);

    const AdmissionFile& m_file;
    AdmissionChange m_change;
};
