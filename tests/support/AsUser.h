#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

// The built program run as root or as an ordinary user, for the file faults whose outcome
// depends on who runs it (a FIFO of mode 0444 opens read-only for a user only). As root the
// ordinary user is nobody (65534), reached through setpriv, running a copy of the program that
// it can reach (the build folder may lie under root's home); a test run by an ordinary user
// is that user, and its root rows are skipped.
class AsUser {
public:
    enum class Who { Root, Ordinary };

    static constexpr uid_t kNobody = 65534;

    // Empty when `who` can run here; else why not, for GTEST_SKIP.
    static QString unavailable(Who who) {
        const bool root = ::geteuid() == 0;
        if (who == Who::Root && !root) {
            return QStringLiteral("not run as root");
        }
        if (who == Who::Ordinary && root &&
            QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            return QStringLiteral("setpriv is not installed");
        }
        return {};
    }

    // Starts `binary` with `arguments` as `who`.
    static void start(QProcess& process, Who who, const QString& binary,
                      const QStringList& arguments) {
        if (who == Who::Root || ::geteuid() != 0) {
            process.start(binary, arguments);
            return;
        }
        const QString nobody = QString::number(kNobody);
        process.start(
            QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=") + nobody, QStringLiteral("--regid=") + nobody,
                        QStringLiteral("--clear-groups"), reachableCopy(binary)} +
                arguments);
    }

    // Gives `path` to the ordinary user, so that it may work there as in a folder of its own.
    static void giveToOrdinaryUser(const QString& path) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(qPrintable(path), kNobody, kNobody), 0) << path.toStdString();
        }
    }

private:
    static QString reachableCopy(const QString& binary) {
        static QTemporaryDir stage(QDir::tempPath() + QStringLiteral("/tavrik-as-user-XXXXXX"));
        const QString copy = stage.filePath(QStringLiteral("tavrik-server"));
        if (!QFile::exists(copy)) {
            EXPECT_TRUE(QFile::copy(binary, copy));
            QFile::setPermissions(stage.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther);
        }
        return copy;
    }
};
