#pragma once

#include "admission/AdmissionChange.h"

#include <QCoreApplication>
#include <QDir>
#include <QIODevice>

#include <optional>

class TerminalEncoding;

// The subcommands on the data folder: entries, admit ADDRESS, remove ADDRESS, log [RUN]. Answers
// go to `out`, complaints to `err`, both in the terminal's encoding. Each gives the exit status:
// 0, or kFailed when it can not be done (already listed, not listed, a file that can not be used).
class Subcommands {
    Q_DECLARE_TR_FUNCTIONS(Subcommands)

public:
    static constexpr int kFailed = 1;

    Subcommands(const QDir& directory, const TerminalEncoding& encoding, QIODevice& out,
                QIODevice& err)
        : m_directory(directory), m_encoding(encoding), m_out(out), m_err(err) {}

    int entries();
    // admit (Entry) and remove (Delete).
    int change(AdmissionChange::Action action, const QString& address);
    // The latest run when `wanted` is unset.
    int log(std::optional<qint16> wanted);

private:
    void say(const QString& text);
    // Writes a listing: 0, or kFailed when it could not be written.
    int answer(const QString& text);
    int complain(const QString& text);

    QDir m_directory;
    const TerminalEncoding& m_encoding;
    QIODevice& m_out;
    QIODevice& m_err;
};
