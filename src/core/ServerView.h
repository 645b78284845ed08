#pragma once

#include "text/BoxView.h"

#include <QString>

// What the chat core needs from the main window, its boxes included. The window provides it with
// its controls; the tests and the console front end provide it otherwise.
class ServerView : public BoxView {
public:
    virtual QString handleText() const = 0;
    virtual QString portText() const = 0;
    virtual QString messageText() const = 0;
    virtual void clearMessage() = 0;
    // Appends at the end of the transcript and leaves the caret there, nothing selected.
    virtual void appendTranscript(const QString& text) = 0;
    // A note of a fault (the admission list unreadable, datagrams lost) as a transcript line of
    // its own; a service's journal keeps it as a warning.
    virtual void appendFaultNote(const QString& text) {
        appendTranscript(text + QStringLiteral("\r\n"));
    }
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    virtual void setStartedState() = 0;
    virtual void focusMessage() = 0;
    // Makes a hidden main window visible, keeping its minimised or normal state, and focuses it.
    virtual void bringForward() = 0;
    // A join, a leave or a refusal, in the words of its run-log line. The window shows them in the
    // roster only; a terminal, and so the journal of a service, has a line for each.
    virtual void showAccess(const QString& /*logText*/) {}
    // A box like the information one, with Yes (the default) and No; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // Ends the program: every open file is closed and no window runs its close handling.
    // The caller returns straight after it.
    virtual void endProgram() = 0;
};
