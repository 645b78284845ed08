#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The input line: as long as the terminal client's line (the server's message box), with a
// counter; text that code page 932 can not carry is named before it is sent, and the line is
// not sent, since the wire would carry "?" in its place. Enter sends.
class MessageLine : public QWidget {
    Q_OBJECT
public:
    explicit MessageLine(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString problemText() const;
    QString counterText() const;

signals:
    void sendRequested(const QString& text);

private:
    void onTextChanged(const QString& text);
    void onSend();

    QLineEdit* m_edit;
    QLabel* m_counter;
    QLabel* m_problem;
    QPushButton* m_send;
};
