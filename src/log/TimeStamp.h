#pragma once

#include <QDateTime>
#include <QString>

// The general date-and-time form of the user's locale (LC_TIME): the date as "%x", one blank,
// the time as "%X". A moment exactly on midnight shows the date alone.
QString formatTimeStamp(const QDateTime& localTime);
