#include "ui/SettingsWindow.h"

#include "core/ServerState.h"
#include "core/ServerView.h"
#include "ui/AccessibleRoles.h"
#include "ui/FirstPlacement.h"
#include "ui/OptionButton.h"
#include "ui/Twips.h"
#include "ui/UiFont.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kInformTab = 1;
constexpr int kDataBaseTab = 2;
constexpr qint16 kInformMode = 1;
constexpr qint16 kQuietMode = 2;

// Two slider bars on a blue tile: a picture that reads as "settings" at 16 and 32 pixels.
QPixmap drawIcon(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = side / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawRoundedRect(QRectF(0.5 * unit, 0.5 * unit, 15 * unit, 15 * unit), 3 * unit,
                            3 * unit);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(3 * unit, 4.5 * unit, 10 * unit, 1.5 * unit));
    painter.drawRect(QRectF(3 * unit, 10 * unit, 10 * unit, 1.5 * unit));
    painter.setBrush(QColor(0xf2, 0xb1, 0x34));
    painter.drawEllipse(QPointF(10 * unit, 5.25 * unit), 2 * unit, 2 * unit);
    painter.drawEllipse(QPointF(6 * unit, 10.75 * unit), 2 * unit, 2 * unit);
    return pixmap;
}

// The button's caption says what it does only once the box holds an address; a screen reader
// hears what it would do also while the caption is empty, the caption's words first.
QString eorDName(const QString& caption) {
    if (caption == QLatin1String("Entry")) {
        return SettingsWindow::tr("Entry: add the address to the admission list");
    }
    if (caption == QLatin1String("Delete")) {
        return SettingsWindow::tr("Delete: remove the address from the admission list");
    }
    if (caption.isEmpty()) {
        return SettingsWindow::tr("Entry or Delete: type an address first");
    }
    return caption;
}

QIcon settingsIcon() {
    QIcon icon;
    icon.addPixmap(drawIcon(16));
    icon.addPixmap(drawIcon(32));
    return icon;
}

}  // namespace

SettingsWindow::SettingsWindow(ServerState& state, ServerView& view,
                               const AdmissionFile& admissionFile, const QWidget& mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint),
      m_state(state),
      m_mainWindow(mainWindow),
      m_editor(view, *this, admissionFile),
      m_placement(new FirstPlacement(*this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Setting"));
    setWindowIcon(settingsIcon());
    setFont(UiFont::programFont());
    setFixedSize(Twips::size(3300, 2670));
    move(Twips::point(7200, 7275));
    AccessibleRoles::install();
    createControls();

    // The load step.
    hideTabPages();
    m_option1->setVisible(true);
    m_option2->setVisible(true);
    if (m_state.informMode == kQuietMode) {
        m_option2->setChecked(true);
    } else {
        m_option1->setChecked(true);
    }

    connect(m_tabStrip, &QTabWidget::currentChanged, this, &SettingsWindow::switchPage);
    connect(m_option1, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) {
            Option1_Click();
        }
    });
    connect(m_option2, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) {
            Option2_Click();
        }
    });
    connect(m_saveIP, &QLineEdit::textChanged, this, [this] { m_editor.addressChanged(); });
    connect(m_eorD, &QPushButton::clicked, this, [this] { m_editor.entryOrDelete(); });

    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    installEventFilter(this);
}

// The editor dies before the controls: no late change of the box may reach it.
SettingsWindow::~SettingsWindow() {
    m_saveIP->disconnect(this);
}

void SettingsWindow::createControls() {
    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->setGeometry(Twips::rect(240, 180, 2835, 2235));
    m_tabStrip->addTab(new QWidget, QStringLiteral("Inform"));
    m_tabStrip->setTabToolTip(0, QStringLiteral("Inform You ?"));
    m_tabStrip->addTab(new QWidget, QStringLiteral("DataBase"));
    m_tabStrip->setTabToolTip(1, QStringLiteral("Do You Entry Or Delete This IP ?"));

    m_option1 = new OptionButton(QStringLiteral("Inform You When Get Message"), this);
    m_option1->setObjectName(QStringLiteral("Option1"));
    m_option1->setGeometry(Twips::rect(780, 780, 1815, 360));
    m_option2 = new OptionButton(QStringLiteral("Not Inform You When Get Message"), this);
    m_option2->setObjectName(QStringLiteral("Option2"));
    m_option2->setGeometry(Twips::rect(780, 1440, 1815, 420));
    auto* options = new QButtonGroup(this);
    options->addButton(m_option1);
    options->addButton(m_option2);

    m_dataBaseFrame = new QGroupBox(QStringLiteral("DataBase"), this);
    m_dataBaseFrame->setObjectName(QStringLiteral("DataBaseFrame"));
    m_dataBaseFrame->setGeometry(Twips::rect(780, 600, 1695, 1575));
    m_saveIP = new QLineEdit(m_dataBaseFrame);
    m_saveIP->setObjectName(QStringLiteral("SaveIP"));
    m_saveIP->setGeometry(Twips::rect(120, 480, 1455, 315));
    m_saveIP->setMaxLength(15);
    // Named for what it wants; the frame's caption would name it "DataBase".
    m_saveIP->setAccessibleName(tr("Client IP address"));
    m_eorD = new QPushButton(m_dataBaseFrame);
    m_eorD->setObjectName(QStringLiteral("EorD"));
    m_eorD->setGeometry(Twips::rect(420, 960, 855, 315));
    m_eorD->setAccessibleName(eorDName(m_eorD->text()));

    setTabOrder(m_tabStrip, m_option1);
    setTabOrder(m_option1, m_option2);
    setTabOrder(m_option2, m_saveIP);
    setTabOrder(m_saveIP, m_eorD);
}

QString SettingsWindow::addressText() const {
    return m_saveIP->text();
}

void SettingsWindow::setAddressText(const QString& text) {
    m_saveIP->setText(text);
}

QString SettingsWindow::buttonCaption() const {
    return m_eorD->text();
}

void SettingsWindow::setButtonCaption(const QString& text) {
    m_eorD->setText(text);
    m_eorD->setAccessibleName(eorDName(text));
}

// Also the window's own keys, while no control has the focus.
bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // As the close button: the window closes and is destroyed.
        if (keyEvent->matches(QKeySequence::Cancel)) {
            close();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_saveIP) {
                m_editor.entryOrDelete();
            } else if (watched == m_eorD) {
                // The focused button is what Enter is for, as Space is: a keyboard user
                // expects both.
                m_eorD->click();
            }
            // No control receives Enter, whichever has the focus.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::setVisible(bool visible) {
    // Placed before the native window exists, so that the position is that of the outer frame:
    // over a visible main window the top-left corners meet; otherwise the window keeps its own.
    if (visible && !m_placed) {
        m_placed = true;
        if (m_mainWindow.isVisible()) {
            m_placement->place(m_mainWindow.frameGeometry().topLeft());
            // A Wayland compositor places windows itself: there the window is a dialog of the
            // shown main window, so that it stands over it instead of beside it. Elsewhere it
            // stays a window without an owner, with its own taskbar button.
            if (QGuiApplication::platformName() == QLatin1String("wayland")) {
                winId();
                windowHandle()->setTransientParent(m_mainWindow.windowHandle());
            }
        } else {
            m_placement->place(pos());
        }
    }
    QWidget::setVisible(visible);
}

// Left minimised, the modal window would block the main window with nothing on the screen to
// answer; a window manager that gives it a minimise button anyway sees it come back.
void SettingsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
    }
}

void SettingsWindow::hideTabPages() {
    m_option1->setVisible(false);
    m_option2->setVisible(false);
    m_dataBaseFrame->setVisible(false);
    m_saveIP->setVisible(false);
    m_eorD->setVisible(false);
}

void SettingsWindow::switchPage() {
    hideTabPages();
    switch (m_tabStrip->currentIndex() + 1) {
        case kInformTab:
            m_option1->setVisible(true);
            m_option2->setVisible(true);
            break;
        case kDataBaseTab:
            m_dataBaseFrame->setVisible(true);
            m_saveIP->setVisible(true);
            m_eorD->setVisible(true);
            break;
    }
}

// The button group has already turned the other option off.
void SettingsWindow::Option1_Click() {
    m_state.informMode = kInformMode;
}

void SettingsWindow::Option2_Click() {
    m_state.informMode = kQuietMode;
}
