/*
 * Boxes that wait for an answer are recorded first, then handed to the test's hook.
 */
#include "FakeServerView.h"

#include <QStringList>

void FakeServerView::showInformation(const QString& text, const QString& title) {
    open({text, title});
}

void FakeServerView::showWarning(const QString& text, const QString& title) {
    open({text, title, false, false, true});
}

void FakeServerView::open(const Box& box) {
    boxes.push_back(box);
    if (onBox) {
        // Passes the caller's box, not the stored element, which a nested box could move by
        // growing `boxes`.
        onBox(box);
    }
}

bool FakeServerView::askYesNo(const QString& text, const QString& title) {
    open({text, title, true});
    // Read after the hook has run, so `onBox` can set the answer for this very question.
    return answerYes;
}

QStringList FakeServerView::boxTitles() const {
    QStringList titles;
    for (const Box& box : boxes) {
        titles << box.title;
    }
    return titles;
}
