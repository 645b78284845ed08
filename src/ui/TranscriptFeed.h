#pragma once

#include "ui/WaitingText.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

// What goes into the transcript control, and when. Laying text out in the control costs more
// than all the rest of an arrival's handling, and the record must keep the flood's pace: text
// waits and goes in by chunks of about kChunkMs, each ending with a line. While arrivals keep
// coming (one came within kQuietMs) a chunk goes in at most every kFloodGapMs, so that the
// control takes a small, bounded share of the event thread; once they stop, what waits goes in
// chunk after chunk, with the event loop running in between. Nobody sees the transcript of a
// hidden window: there the text waits until the window is shown. The control and the waiting
// text both keep only their newest kMostLines lines and kMostCharacters characters (the waiting
// text up to a quarter more); the run log keeps everything.
class TranscriptFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostLines = 100000;
    // About 16 MB of text, and several times that in the control's layout: 100,000 chat lines
    // of a usual length fit, while a flood of long lines cannot grow the window's memory.
    static constexpr qsizetype kMostCharacters = 8 * 1024 * 1024;
    static constexpr int kWaitingSlack = 4;
    static constexpr int kChunkMs = 4;
    static constexpr int kFloodGapMs = 250;
    static constexpr int kQuietMs = 20;

    // `shown` tells whether the window is on the screen.
    TranscriptFeed(QPlainTextEdit& control, std::function<bool()> shown, QObject* parent = nullptr);

    // Text for the end of the transcript; CR LF ends a line.
    void append(const QString& text);
    // The window has been shown: what waited goes in.
    void windowShown();

private:
    bool flooding() const;
    void schedule();
    void showWaiting();
    void showChunk();
    // Drops the oldest lines of the control beyond kMostCharacters.
    void trimControl();

    QPlainTextEdit& m_control;
    std::function<bool()> m_shown;
    // Text not yet in the control.
    WaitingText m_waiting;
    // Characters that the next chunk may hold, from the cost per character of the last one.
    qsizetype m_chunkCharacters = 64 * 1024;
    QElapsedTimer m_sinceAppend;
    QElapsedTimer m_sinceChunk;
    QElapsedTimer m_sinceShowing;
    QTimer m_timer;
};
