// The desktop client's windows under a Japanese locale (the test's environment), with the
// translations built into the program.
#include "chat/JoinDialog.h"
#include "text/ProgramTranslation.h"

#include "QtPrinters.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(TranslatedWindows, JoinDialogInJapanese) {
    const ProgramTranslation translation(ProgramTranslation::kClient);
    ASSERT_TRUE(translation.installed());
    JoinDialog dialog({QStringLiteral("127.0.0.1")});

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tavrik チャットに参加"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("ハンドル名(&H):")))
        << labels.join('|').toStdString();
    const auto* address = dialog.findChild<QLineEdit*>(QStringLiteral("serverAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->accessibleName(), QStringLiteral("サーバーのアドレス"));
}
