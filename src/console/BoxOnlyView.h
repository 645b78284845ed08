#pragma once

#include "core/ServerView.h"

#include <functional>

// A view with nothing but its boxes, for the parts of the core that need a box and no window
// (the admission list's lookup and editor). Each box goes to `show`; a question is answered No,
// since nobody is there to answer it.
class BoxOnlyView : public ServerView {
public:
    using Show = std::function<void(const QString& text, const QString& title)>;

    explicit BoxOnlyView(Show show) : m_show(std::move(show)) {}

    int boxCount() const { return m_boxCount; }

    QString handleText() const override { return {}; }
    QString portText() const override { return {}; }
    QString messageText() const override { return {}; }
    void clearMessage() override {}
    void appendTranscript(const QString&) override {}
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    void setStartedState() override {}
    void focusMessage() override {}
    void bringForward() override {}
    void showInformation(const QString& text, const QString& title) override {
        ++m_boxCount;
        m_show(text, title);
    }
    void showNotice(const QString& text, const QString& title) override {
        showInformation(text, title);
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
    void endProgram() override {}

private:
    Show m_show;
    int m_boxCount = 0;
};
