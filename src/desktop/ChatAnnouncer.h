#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;

// Tells a screen reader what comes into a transcript while its focus is elsewhere in the window.
// Qt 6.4 has no announcement event (that comes with 6.8), and AT-SPI readers speak inserted text
// only of the focused object and know live regions only in web content. What they do speak,
// whatever has the focus, is an object of the notification role that becomes showing: the way
// desktop notifications reach them. So this is one, seen only on the accessibility bus (no size,
// nothing drawn), holding the lines as its name and as the text of a label inside it, shown anew
// for each announcement and hidden once lines stop coming.
//
// A flood must not flood the reader, nor the bus: at most one announcement every kGapMs. Each
// holds the first kMostLines lines that came since the last one and says how many more came
// ("and 12 more lines"): no line goes unmentioned, and the transcript holds them all. Nothing is
// announced while the window is off the screen, or while the transcript itself has the focus,
// where the reader speaks the inserted text anyway.
class ChatAnnouncer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGapMs = 1000;
    static constexpr int kMostLines = 3;

    ChatAnnouncer(QWidget& window, const QWidget& transcript);

    // Text for the end of the transcript: one line, or several, each ended by LF or CR LF.
    void announce(const QString& text);
    // What the last announcement said.
    QString announced() const;

private:
    void announceWaiting();

    const QWidget& m_transcript;
    QLabel* m_text = nullptr;
    QStringList m_waiting;
    // Lines that came beyond the kMostLines waiting ones.
    qsizetype m_more = 0;
    QTimer m_gap;
};
