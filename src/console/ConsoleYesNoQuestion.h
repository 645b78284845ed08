#pragma once

#include <QCoreApplication>
#include <QString>

class ClosableInput;
class ConsoleLineWriter;
class QEventLoop;

// The Yes/No box on a terminal. Like the modal box, it waits in an event loop of its own, so
// that datagrams go on being handled while the operator answers; the answer is the next line
// of the input.
class ConsoleYesNoQuestion {
    Q_DECLARE_TR_FUNCTIONS(ConsoleYesNoQuestion)

public:
    ConsoleYesNoQuestion(ClosableInput& input, ConsoleLineWriter& lines);

    // Yes is the default, as on the box; an input that ends, or is closed, answers No.
    bool ask(const QString& text, const QString& title);
    // A question waits for its answer, which takes the next line of the input meanwhile.
    bool isOpen() const { return m_open != nullptr; }

private:
    ClosableInput& m_input;
    ConsoleLineWriter& m_lines;
    QEventLoop* m_open = nullptr;
};
