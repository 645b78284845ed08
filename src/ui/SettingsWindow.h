#pragma once

#include "admission/AdmissionEditor.h"
#include "admission/AdmissionEditorView.h"

#include <QWidget>

class FirstPlacement;
class OptionButton;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ServerView;
struct ServerState;

// The settings window `Form2`: the inform mode on the "Inform" tab and the admission editor on
// the "DataBase" tab. A top-level window without an owner, destroyed when it is closed. The tab
// strip holds no controls: the controls of both pages lie over it and the window shows and hides
// them itself.
class SettingsWindow : public QWidget, public AdmissionEditorView {
    Q_OBJECT

public:
    SettingsWindow(ServerState& state, ServerView& view, const AdmissionFile& admissionFile,
                   const QWidget& mainWindow);
    ~SettingsWindow() override;

    QString addressText() const override;
    void setAddressText(const QString& text) override;
    QString buttonCaption() const override;
    void setButtonCaption(const QString& text) override;
    void setVisible(bool visible) override;

protected:
    // The window's key preview: sees every key before the focused control.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void hideTabPages();
    void switchPage();
    void Option1_Click();
    void Option2_Click();

    ServerState& m_state;
    const QWidget& m_mainWindow;
    AdmissionEditor m_editor;
    FirstPlacement* m_placement = nullptr;
    bool m_placed = false;

    QTabWidget* m_tabStrip = nullptr;
    OptionButton* m_option1 = nullptr;
    OptionButton* m_option2 = nullptr;
    QGroupBox* m_dataBaseFrame = nullptr;
    QLineEdit* m_saveIP = nullptr;
    QPushButton* m_eorD = nullptr;
};
