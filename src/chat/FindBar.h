#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class TranscriptView;

// Finding text in the transcript: a bar below it, opened by Ctrl+F; Enter or F3 finds the next
// place (Shift+F3 the one before), from the end round to the start; Escape closes it and
// leaves the caret on what was found.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(TranscriptView& transcript, QWidget* parent = nullptr);

    void open();
    void close();
    // The next (or the previous) place of the text; false, and said, when there is none.
    bool find(bool backward = false);
    QLineEdit* edit() const { return m_edit; }
    QString statusText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TranscriptView& m_transcript;
    QLineEdit* m_edit;
    QLabel* m_status;
};
