/*
 * Records each box or question in `boxes` before `onBox` runs, so the handler already finds it
 * there. The handler gets the local copy, which stays valid should a nested box grow the vector.
 */
#include "FakeServerView.h"

#include <QStringList>

void FakeServerView::showInformation(const QString& text, const QString& title) {
    const Box box{text, title, false};
    boxes.push_back(box);
    if (onBox) {
        onBox(box);
    }
}

bool FakeServerView::askYesNo(const QString& text, const QString& title) {
    const Box box{text, title, true};
    boxes.push_back(box);
    if (onBox) {
        onBox(box);
    }
    // Read only after `onBox`, so the handler can still choose the answer.
    return answerYes;
}

QStringList FakeServerView::boxTitles() const {
    QStringList titles;
    for (const Box& box : boxes) {
        titles << box.title;
    }
    return titles;
}
