#pragma once

#include <QCoreApplication>
#include <QStringList>

struct PeerEntry;

// The transcript's lines that stand for many: the members a join finds, a line sent to many.
// Handles are named up to kMostNames, each cut to kMostHandleCharacters, and the rest counted,
// so that a join among 200 members or a line to all of them is one line that can be read.
class TranscriptWords {
    Q_DECLARE_TR_FUNCTIONS(TranscriptWords)
public:
    static constexpr qsizetype kMostNames = 10;
    static constexpr qsizetype kMostHandleCharacters = 20;

    // "Ann, Cy and Dee", "Ann, Cy, … and 190 more".
    static QString names(const QStringList& handles);
    // Members that came together: one by its entry, many by their handles.
    static QString arrived(const QList<PeerEntry>& entries);
    // A line sent: to everybody listed, or to those named.
    static QString sent(const QStringList& handles, bool everybody, const QString& text);
};
