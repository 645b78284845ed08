#include "ui/Form1.h"

#include "core/ServerState.h"
#include "ui/ProgramIcon.h"
#include "ui/TrayLayer.h"
#include "ui/Twips.h"
#include "ui/UiFont.h"
#include "ui/WindowFocus.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <utility>

namespace {

const QString kCaption = QStringLiteral("Tavrik Server Edition 1.06");

}  // namespace

// The key preview takes the controls there are when it is made: the controls come before it,
// the menus, which must not have it, after.
Form1::Form1(TrayLayer& tray, const QDir& workingDirectory, std::function<void()> quitProgram,
             const QHostAddress& localAddress)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_tray(tray),
      m_icon(ProgramIcon::programIcon()),
      m_ws1(localAddress),
      m_placement(*this),
      m_controls(*this),
      m_boxes(*this, m_activation, [this] { offerIconMenuAfterBox(); }),
      m_view(*this, m_controls, m_boxes, m_ending, m_activation),
      m_chatServer(m_view, m_ws1, workingDirectory),
      m_ending(m_chatServer, m_tray, m_boxes, std::move(quitProgram)),
      m_settings(m_chatServer.state(), m_view, m_chatServer.admissionFile(), *this),
      m_keyPreview(*this, m_controls),
      m_menus(*this, m_settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowIcon(m_icon);
    setFont(UiFont::programFont());
    // Every showing that should focus the window asks for the focus itself; the window manager
    // is told not to hand it over on its own (Window Show leaves the focus where it is). Taken
    // when the native window is made, so set before the first showing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Twips::size(7995, 3375));
    m_placement.place(Twips::point(7200, 7275));
    m_controls.showRoster(m_chatServer.roster());

    connect(m_controls.cmdSet(), &QPushButton::clicked, this,
            [this] { m_chatServer.startServer(); });
    connect(m_controls.cmdGo(), &QPushButton::clicked, this, [this] { m_chatServer.sendChat(); });
    connect(&m_tray, &TrayLayer::mouseMessage, this, &Form1::Form_MouseMove);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Form1::offerIconMenu);

    loadStep();
}

// The roster list goes before the roster it shows, so that no late selection change reaches it.
Form1::~Form1() {
    delete m_controls.userList();
}

void Form1::loadStep() {
    // WS1 is a UDP socket from its creation on.
    m_controls.setLoadedState();
    m_chatServer.state() = ServerState{};
    hideToTray();
    m_chatServer.openRunLog();
}

void Form1::hideToTray() {
    m_tray.add(m_icon, windowTitle());
    if (!m_tray.isAvailable()) {
        // Hidden with no icon to bring it back, the window could never be reached or ended.
        showMinimized();
        return;
    }
    // Hidden first, then marked minimised: the mark is only the state the next showing starts
    // from. Asked the other way round, the window manager's answer to the minimise arrives after
    // the hide, resets the state to normal while the mark for the next mapping stays, and a
    // quick showing brings the window back minimised, with an icon that then ignores it.
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Form1::showFromTray(const QString& activationToken) {
    WindowFocus::bringUp(*this, m_activation, activationToken);
}

// Over a window on the screen a mouse message is mere movement. A minimised window counts as
// off the screen: many desktops have no taskbar button to bring it back (a tray-only panel), and
// a datagram in inform mode 1 brings a hidden window back minimised, so both the double-click
// and the menu still lead back to it from the icon.
void Form1::Form_MouseMove(int message, const QPoint& pointer) {
    switch (message) {
        case TrayLayer::kLeftDoubleClick:
            if (!offScreen() || m_settings.isVisible()) {
                return;
            }
            showFromTray();
            break;
        case TrayLayer::kRightButtonDown:
            // A panel that draws the menu has it already, offered while it opens.
            if (offScreen() && !m_tray.panelDrawsMenu()) {
                m_menus.popupIconMenu(pointer);
            }
            break;
        default:
            break;
    }
}

// Visible and normal, without the focus and without looking at the settings window. Shown in
// the normal state straight away: the window manager focuses a minimised window it restores.
void Form1::WShow_Click() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void Form1::popupMenuFromKeyboard() {
    const QWidget* at = focusWidget() != nullptr ? focusWidget() : this;
    m_menus.popupMenuFromKeyboard(at->mapToGlobal(at->rect().center()));
}

bool Form1::offScreen() const {
    if (!isVisible()) {
        return true;
    }
    // Where a minimised window cannot be told, Qt keeps the state it asked for (a window that a
    // datagram brought back minimised counts as minimised, also where the compositor ignored
    // that): a window counts as off the screen while no window of the program has the focus
    // instead, the operator being in another program or the window minimised. A box of the
    // program's own in front keeps it on the screen.
    if (WindowFocus::cannotTellMinimised()) {
        return QGuiApplication::focusWindow() == nullptr;
    }
    return isMinimized();
}

void Form1::offerIconMenu() {
    m_tray.offerMenu(offScreen() ? m_menus.iconMenu() : nullptr);
}

// As a box closes the focus is on its way elsewhere, or nowhere (a minimised window takes none):
// what it was a moment ago says nothing, so only the window's state counts. A focus that then
// comes to the window withdraws the menu again.
void Form1::offerIconMenuAfterBox() {
    const bool mayBeOff = !isVisible() || isMinimized() || WindowFocus::cannotTellMinimised();
    m_tray.offerMenu(mayBeOff ? m_menus.iconMenu() : nullptr);
}

void Form1::mousePressEvent(QMouseEvent* event) {
    // Only the window's free surface: every control keeps its own right-click behaviour.
    if (event->button() == Qt::RightButton && childAt(event->position().toPoint()) == nullptr) {
        m_menus.popupMenu(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

// What came while the window was hidden goes in now.
void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controls.transcript().windowShown();
    offerIconMenu();
}

void Form1::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    offerIconMenu();
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        offerIconMenu();
    }
}

// The window neither asks nor refuses: the handling ends the program.
void Form1::closeEvent(QCloseEvent* event) {
    runCloseHandling();
    event->accept();
}
