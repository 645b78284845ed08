#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

// One instance of a desktop program per user: the first start listens on a local socket in the
// user's runtime directory; a later start finds it there, asks it to bring its main window up
// (handing over the activation token its launcher gave it, so that a Wayland compositor lets the
// window come forward) and ends (a second server would share the run counter and fail on the port;
// a second client would be a second member of the same person).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath`: by default the program's desktop entry name in $XDG_RUNTIME_DIR.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    // True when no other instance runs; this one answers later starts from now on. False when
    // another one runs: it has been asked to bring its window up, with `activationToken`.
    bool claim(const QString& activationToken = launcherToken());

    // The activation token this start was launched with ($XDG_ACTIVATION_TOKEN), or empty.
    static QString launcherToken();

    static QString defaultSocketPath();

signals:
    // A later start asks for the main window; `activationToken` is empty when it had none.
    void anotherStarted(const QString& activationToken);

private:
    bool askRunningInstance(const QString& activationToken);
    void acceptStarts();
    void readStart(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer m_server;
};
