#pragma once

#include "chat/JoinSettings.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

// Asks where to join and as whom, and says in words what came of it: the server's address and
// port, the handle, and which of this host's addresses the server is to see. While the answer is
// awaited the fields rest and a bar shows the time left; after a failure the same fields are
// there to correct and try again.
class JoinDialog : public QDialog {
    Q_OBJECT
public:
    // `ownAddresses`: this host's IPv4 addresses, the one of the default route first; another
    // may be typed.
    explicit JoinDialog(const QStringList& ownAddresses, QWidget* parent = nullptr);

    void setRequest(const JoinRequest& request);
    JoinRequest request() const;

    // The join request is out; the answer may take up to `answerWaitMs`.
    void showWaiting(const QString& words, int answerWaitMs);
    // Something went wrong: `words` say what, and the fields are there to try again.
    void showOutcome(const QString& words);
    QString statusText() const;

signals:
    void joinRequested(const JoinRequest& request);

private:
    void onJoin();
    // Empty when the fields make a join; else what is wrong, in words.
    QString problem() const;
    void setFieldsEnabled(bool enabled);
    void showStatus(const QString& words);

    QLineEdit* m_serverAddress;
    QSpinBox* m_serverPort;
    QLineEdit* m_handle;
    QComboBox* m_ownAddress;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_join;
    QTimer m_progressTimer;
    QElapsedTimer m_waitingSince;
    int m_answerWaitMs = 0;
};
