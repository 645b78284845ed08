#pragma once

#include <QString>

// What the chat core needs from the main window. The window provides it with its controls; the
// tests and the console front end provide it otherwise. Header-only, so that the admission list
// and the run log can show their boxes without linking the core.
class ServerView {
public:
    virtual ~ServerView() = default;

    virtual QString handleText() const = 0;
    virtual QString portText() const = 0;
    virtual QString messageText() const = 0;
    virtual void clearMessage() = 0;
    // Appends at the end of the transcript and leaves the caret there, nothing selected.
    virtual void appendTranscript(const QString& text) = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    virtual void setStartedState() = 0;
    virtual void focusMessage() = 0;
    // Makes a hidden main window visible, keeping its minimised or normal state, and focuses it.
    virtual void bringForward() = 0;
    // A modal box with the information icon and one OK button.
    virtual void showInformation(const QString& text, const QString& title) = 0;
    // The same box, but the call returns at once and everything goes on while it is open: for
    // the boxes that arriving datagrams raise, which must not hold up the service. While a box
    // of the same title is open, another one opens no second box but is counted where the
    // operator sees it.
    virtual void showNotice(const QString& text, const QString& title) = 0;
    // A join, a leave or a refusal, in the words of its run-log line. The window shows them in the
    // roster only; a terminal, and so the journal of a service, has a line for each.
    virtual void showAccess(const QString& /*logText*/) {}
    // The same kind of box with Yes (the default) and No; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // Ends the program: every open file is closed and no window runs its close handling.
    // The caller returns straight after it.
    virtual void endProgram() = 0;
};
