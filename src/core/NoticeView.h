#pragma once

#include "text/BoxView.h"

// The window's boxes as the dispatcher hands them to the parts it calls during a join (the
// admission file's lookup): each of their information boxes becomes a notice, so that none of
// them holds up the handling.
class NoticeView : public BoxView {
public:
    explicit NoticeView(BoxView& view) : m_view(view) {}

    void showInformation(const QString& text, const QString& title) override {
        m_view.showNotice(text, title);
    }
    void showNotice(const QString& text, const QString& title) override {
        m_view.showNotice(text, title);
    }

private:
    BoxView& m_view;
};
