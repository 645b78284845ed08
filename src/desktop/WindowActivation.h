#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWindow;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_surface;
struct xdg_activation_v1;

// Brings a window to the front through the compositor's xdg-activation protocol, which Qt 6.4
// speaks only while the program has the focus and never with a token from outside: with the
// token of the person's own action (a notification's click, a later start of the program) when
// there is one, otherwise with one asked for here, which the compositor may answer with no more
// than an urgency mark. Elsewhere (X11) the platform's own activation is used.
class WindowActivation : public QObject {
public:
    explicit WindowActivation(QObject* parent = nullptr);
    ~WindowActivation() override;

    // Asks for the activation of `window`, which is on the screen (mapped: a window on a
    // workspace not shown counts, though Qt then calls it unexposed). Where no token can be had
    // the window is marked as wanting attention instead.
    void activate(QWindow& window, const QString& token = {});
    // The same for a window shown a moment ago: once it is on the screen, as a compositor
    // ignores a surface before its first frame.
    void activateOnceShown(QWindow& window, const QString& token = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool bind();
    void activateShown(QWindow& window, const QString& token);
    QString newToken(wl_surface* surface);

    bool m_tried = false;
    wl_display* m_display = nullptr;
    wl_event_queue* m_queue = nullptr;
    wl_registry* m_registry = nullptr;
    xdg_activation_v1* m_activation = nullptr;
    QPointer<QWindow> m_waiting;
    QString m_waitingToken;
};
