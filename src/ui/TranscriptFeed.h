#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

// What goes into the transcript control, and when. Arrivals come in bursts, and laying the
// control out line by line cost more than all the rest of their handling: text waits for the
// next turn of the event loop and goes in at once, and while a burst lasts that happens at most
// every kDelayMs, or kBusyShare times as long as the last showing took: however slow the
// control, it takes at most a fifth of the event thread under a flood, and the handling goes on
// at its own pace. Nobody sees the transcript of a hidden window: there the text waits until the
// window is shown. The control and the waiting text both keep only their newest kMostLines
// lines and kMostCharacters characters (the waiting text up to a quarter more); the run log keeps
// everything.
class TranscriptFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostLines = 100000;
    // About 16 MB of text, and several times that in the control's layout: 100,000 chat lines
    // of a usual length fit, while a flood of long lines cannot grow the window's memory.
    static constexpr qsizetype kMostCharacters = 8 * 1024 * 1024;
    static constexpr int kDelayMs = 50;
    static constexpr int kBusyShare = 4;
    static constexpr int kWaitingSlack = 4;

    // `shown` tells whether the window is on the screen.
    TranscriptFeed(QPlainTextEdit& control, std::function<bool()> shown, QObject* parent = nullptr);

    // Text for the end of the transcript; CR LF ends a line.
    void append(const QString& text);
    // The window has been shown: what waited goes in.
    void windowShown();

private:
    void schedule();
    void showWaiting();
    // Drops the oldest lines of the waiting text once it holds a quarter more than the control
    // keeps: trimming now and then stays cheap, and a flood leaves little behind.
    void trimWaiting();
    // Drops the oldest lines of the control beyond kMostCharacters.
    void trimControl();

    QPlainTextEdit& m_control;
    std::function<bool()> m_shown;
    // Text not yet in the control, and its line count.
    QString m_waiting;
    int m_waitingLines = 0;
    // Since when the control shows what came before, and how long that showing took.
    QElapsedTimer m_sinceShown;
    qint64 m_lastShowingMs = 0;
    QTimer m_timer;
};
