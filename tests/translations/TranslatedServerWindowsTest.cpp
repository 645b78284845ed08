// The server's windows under a Japanese locale (the test's environment), with the translations
// built into the program: our own texts come in Japanese, the Windows server's captions stay as
// they are.
#include "admission/AdmissionFile.h"
#include "core/ServerState.h"
#include "text/ProgramTranslation.h"
#include "ui/SettingsWindow.h"

#include "FakeServerView.h"
#include "QtPrinters.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

TEST(TranslatedWindows, SettingsWindowKeepsItsCaptionsAndTranslatesOurNames) {
    const ProgramTranslation translation(ProgramTranslation::kServer);
    ASSERT_TRUE(translation.installed());
    QTemporaryDir dir;
    ServerState state;
    FakeServerView view;
    const AdmissionFile admissionFile{QDir(dir.path())};
    QWidget mainWindow;
    SettingsWindow window(state, view, admissionFile, mainWindow);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Setting"));
    const auto* tabs = window.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Inform"));
    EXPECT_EQ(tabs->tabToolTip(1), QStringLiteral("Do You Entry Or Delete This IP ?"));
    QStringList options;
    for (const QRadioButton* option : window.findChildren<QRadioButton*>()) {
        options << option->text();
    }
    EXPECT_TRUE(options.contains(QStringLiteral("Inform You When Get Message")))
        << options.join('|').toStdString();
    const auto* address = window.findChild<QLineEdit*>();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->accessibleName(), QStringLiteral("クライアントの IP アドレス"));
}
