#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

class QMessageBox;
class QWidget;

// The information boxes that arriving datagrams raise ("Error 04", "Caution"): modal for the
// program like every box, but shown without waiting for them, so that the handling goes on.
// One box per title at a time: the same title again while its box is open opens no second box;
// the open box counts it in a line of its own under its unchanged text.
class NoticeBoxes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NoticeBoxes() override;

    // `text` as the box shows it; `parent` as for the program's other boxes.
    void show(const QString& text, const QString& title, QWidget* parent);

    // The line under the text of a box that came `repeats` more times while it was open.
    static QString repeatLine(int repeats);

signals:
    // A box has come up (not for a repeat of an open one); a box has closed.
    void opened(QMessageBox* box);
    void closed();

private:
    struct Open {
        QPointer<QMessageBox> box;
        int repeats = 0;
    };
    std::map<QString, Open> m_open;
};
