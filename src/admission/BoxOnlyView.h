#pragma once

#include "text/BoxView.h"

#include <functional>

// The boxes of the admission list's lookup and editor where there is no window: each box goes to
// `show`, and is counted.
class BoxOnlyView : public BoxView {
public:
    using Show = std::function<void(const QString& text, const QString& title)>;

    explicit BoxOnlyView(Show show) : m_show(std::move(show)) {}

    int boxCount() const { return m_boxCount; }

    void showInformation(const QString& text, const QString& title) override {
        ++m_boxCount;
        m_show(text, title);
    }
    void showNotice(const QString& text, const QString& title) override {
        showInformation(text, title);
    }

private:
    Show m_show;
    int m_boxCount = 0;
};
