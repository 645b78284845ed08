#pragma once

#include <QString>

// The boxes a part shows to the operator: all that the admission list and the run log need of
// the window, so that they sit below the chat core that provides it.
class BoxView {
public:
    virtual ~BoxView() = default;

    // A modal box with the information icon and one OK button.
    virtual void showInformation(const QString& text, const QString& title) = 0;
    // The same box with the warning icon, for input that was refused; where there are no icons,
    // the information box.
    virtual void showWarning(const QString& text, const QString& title) {
        showInformation(text, title);
    }
    // The same box, but the call returns at once and everything goes on while it is open: for
    // the boxes that arriving datagrams raise, which must not hold up the service. While a box
    // of the same title is open, another one opens no second box but is counted where the
    // operator sees it.
    virtual void showNotice(const QString& text, const QString& title) = 0;
};
