/*
 * Lets several SingleInstance objects in one process compete for one socket path, as separate
 * starts of the program would. The first claim succeeds and later ones return false, while the
 * holder emits anotherStarted with the token it was handed. The path is free again once the holder
 * is destroyed, and a stale file there does not count as a holder.
 */
#include "QtPrinters.h"
#include "desktop/SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_runtimeDir.isValid()); }

    // The same path on each call makes the instances rivals; the temporary folder keeps them apart
    // from other tests.
    QString socketPath() const { return m_runtimeDir.filePath(QStringLiteral("tavrik-server")); }

    QTemporaryDir m_runtimeDir;
};

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstForItsWindowAndGivesWay) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.claim());
    QSignalSpy asked(&first, &SingleInstance::anotherStarted);

    SingleInstance second(socketPath());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(asked.wait());
    SingleInstance third(socketPath());
    EXPECT_FALSE(third.claim());
    // The signal may have arrived during the claim; waiting then would time out for one that never
    // comes, so the count is looked at first.
    EXPECT_TRUE(asked.count() == 2 || asked.wait());
    EXPECT_EQ(asked.count(), 2);
}

// The launcher's token goes to the first instance whole, and a start without one asks all the same.
TEST_F(SingleInstanceTest, SecondStartHandsItsActivationTokenOver) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.claim(QString()));
    QSignalSpy asked(&first, &SingleInstance::anotherStarted);

    const QString token = QStringLiteral("sway-launcher-token/0123456789abcdef");
    SingleInstance second(socketPath());
    EXPECT_FALSE(second.claim(token));
    ASSERT_TRUE(asked.wait());
    EXPECT_EQ(asked.at(0).at(0).toString(), token);

    SingleInstance third(socketPath());
    EXPECT_FALSE(third.claim(QString()));
    ASSERT_TRUE(asked.count() == 2 || asked.wait());
    EXPECT_EQ(asked.at(1).at(0).toString(), QString());
}

TEST_F(SingleInstanceTest, StartAfterTheFirstHasEndedRunsAgain) {
    {
        // The inner scope destroys the holder before the next claim.
        SingleInstance first(socketPath());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(socketPath());
    EXPECT_TRUE(next.claim());
    // Shows that the claim above truly took the path over.
    SingleInstance later(socketPath());
    EXPECT_FALSE(later.claim());
}

TEST_F(SingleInstanceTest, FileLeftBehindByACrashDoesNotBlockTheStart) {
    QFile left(socketPath());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    SingleInstance first(socketPath());
    EXPECT_TRUE(first.claim());
    SingleInstance second(socketPath());
    EXPECT_FALSE(second.claim());
}

}  // namespace
