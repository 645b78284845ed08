#pragma once

#include <QObject>

class Form1;
class Form1Controls;
class QKeyEvent;

// The main window's key preview: sees every key before the focused control. Installed on the
// window and on the controls it has at the time.
class Form1KeyPreview : public QObject {
public:
    Form1KeyPreview(Form1& window, const Form1Controls& controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(const QObject* watched, const QKeyEvent& key);

    Form1& m_window;
    const Form1Controls& m_controls;
};
