/*
 * Passes the console's lines on until close() sets a flag that is never cleared; from then on that
 * flag decides takeLine() and atEnd() without asking m_input.
 */
#include "console/ClosableInput.h"

#include "console/ConsoleInput.h"

ClosableInput::ClosableInput(ConsoleInput& input) : m_input(input) {
    connect(&m_input, &ConsoleInput::changed, this, &ClosableInput::changed);
}

bool ClosableInput::takeLine(QString& line) {
    return !m_closed && m_input.takeLine(line);
}

bool ClosableInput::atEnd() const {
    return m_closed || m_input.atEnd();
}

void ClosableInput::close() {
    // Set before the signal, as a directly connected slot may ask atEnd() at once.
    m_closed = true;
    emit changed();
}
