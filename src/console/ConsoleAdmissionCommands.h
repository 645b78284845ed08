#pragma once

#include "admission/AdmissionChange.h"

#include <QCoreApplication>
#include <QStringList>

// The console's commands on the admission list, each answered with the text the console shows.
// Only a dotted IPv4 address can ever match a join, so /entry takes nothing else unless forced
// (/entry!): the desktop editor takes any text, and so may the operator here. /delete is never
// refused, so that such an entry can go again.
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
    QString answer(AdmissionChange::Action action, const QString& address);

    const AdmissionFile& m_file;
    AdmissionChange m_change;
};
