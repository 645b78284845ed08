#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

// The first placement of a window: at the wanted place where its whole frame fits into the
// screen's available area, moved in as far as needed where it does not (a large font or scale
// makes the twip positions land partly off the screen). The frame's size is known only once the
// window manager has framed the window, so the place is checked once more then.
class FirstPlacement : public QObject {
public:
    explicit FirstPlacement(QWidget& window);

    // Moves the window's outer frame to `wanted`, or in from there.
    void place(const QPoint& wanted);

    // The top-left corner of `frame` moved into `available`; where the frame is larger than the
    // area, its top-left corner stays inside, with the title bar to move it by.
    static QPoint keptInside(const QRect& frame, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepInside();

    QWidget& m_window;
    bool m_settled = false;
};
