#pragma once

#include "core/ServerView.h"

// The window as the dispatcher hands it to the parts it calls during a join (the admission
// file's lookup): each of their information boxes becomes a notice, so that none of them holds
// up the handling. Everything else goes to the window unchanged.
class NoticeView : public ServerView {
public:
    explicit NoticeView(ServerView& view) : m_view(view) {}

    QString handleText() const override { return m_view.handleText(); }
    QString portText() const override { return m_view.portText(); }
    QString messageText() const override { return m_view.messageText(); }
    void clearMessage() override { m_view.clearMessage(); }
    void appendTranscript(const QString& text) override { m_view.appendTranscript(text); }
    QString caption() const override { return m_view.caption(); }
    void setCaption(const QString& text) override { m_view.setCaption(text); }
    void setStartedState() override { m_view.setStartedState(); }
    void focusMessage() override { m_view.focusMessage(); }
    void bringForward() override { m_view.bringForward(); }
    void showInformation(const QString& text, const QString& title) override {
        m_view.showNotice(text, title);
    }
    void showNotice(const QString& text, const QString& title) override {
        m_view.showNotice(text, title);
    }
    void showAccess(const QString& logText) override { m_view.showAccess(logText); }
    bool askYesNo(const QString& text, const QString& title) override {
        return m_view.askYesNo(text, title);
    }
    void endProgram() override { m_view.endProgram(); }

private:
    ServerView& m_view;
};
