#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// INT, TERM and HUP as a Qt signal on the event thread: they are blocked in every thread and
// read from a signalfd, so no handler runs at an arbitrary moment. Block them with
// blockQuitSignals() before any thread starts, as threads inherit the mask.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    static void blockQuitSignals();

    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

signals:
    void received(int number);

private:
    void readSignal();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
