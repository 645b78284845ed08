#include "QtPrinters.h"
#include "RowName.h"
#include "text/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An ordinary user's ids, for a folder that belongs to someone other than root.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// The umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_before;
};

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(qPrintable(path), &status), 0) << path.toStdString();
    return status;
}

class SharedFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name = QStringLiteral("Entry.ZQV")) const {
        return QDir(m_dir.path()).filePath(name);
    }
    // Opens or creates `path()` and writes one byte through the descriptor.
    Result<int> openAndWrite(int flags = O_RDWR) {
        const Result<int> fd = RegularFile::openOrCreate(path(), flags);
        if (fd.ok()) {
            EXPECT_EQ(::write(fd.value(), "x", 1), 1);
            ::close(fd.value());
        }
        return fd;
    }

    QTemporaryDir m_dir;
};

// An administrator's umask must not keep the service from reading what a command created: only
// the owner's write bit may follow it.
struct UmaskRow {
    const char* name;
    mode_t umask;
    mode_t mode;
};

class SharedFileUmask : public SharedFileTest, public testing::WithParamInterface<UmaskRow> {};

TEST_P(SharedFileUmask, ANewFileIsReadableByEveryone) {
    const Umask mask(GetParam().umask);
    ASSERT_TRUE(openAndWrite().ok());
    EXPECT_EQ(statusOf(path()).st_mode & 07777, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedFileUmask,
                         testing::Values(UmaskRow{"Usual", 022, 0644},
                                         UmaskRow{"GroupOnly", 027, 0644},
                                         UmaskRow{"OwnerOnly", 077, 0644},
                                         UmaskRow{"None", 0, 0644},
                                         UmaskRow{"NoOwnerWrite", 0277, 0444}),
                         RowName());

// Run by root in a service's folder, the new file is the service's.
TEST_F(SharedFileTest, ANewFileMadeByRootBelongsToTheFoldersOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    ASSERT_EQ(::chown(qPrintable(m_dir.path()), kOtherUser, kOtherGroup), 0);
    const Umask mask(027);
    ASSERT_TRUE(openAndWrite().ok());
    const struct stat status = statusOf(path());
    EXPECT_EQ(status.st_uid, kOtherUser);
    EXPECT_EQ(status.st_gid, kOtherGroup);
    EXPECT_EQ(status.st_mode & 07777, 0644);
}

// A rewrite leaves the owner and the mode as the administrator set them.
TEST_F(SharedFileTest, AnExistingFileKeepsItsOwnerAndMode) {
    QFile existing(path());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    ASSERT_EQ(::chmod(qPrintable(path()), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(qPrintable(path()), kOtherUser, kOtherGroup), 0);
    }
    const struct stat before = statusOf(path());
    ASSERT_TRUE(openAndWrite().ok());
    const struct stat after = statusOf(path());
    EXPECT_EQ(after.st_mode & 07777, 0600);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_size, 1);
}

// Nothing is created through a link, and a FIFO is refused without waiting for a writer.
struct TakenNameRow {
    const char* name;
    void (*take)(const QString& path);
    const char* reason;
};

class SharedFileTakenName : public SharedFileTest,
                            public testing::WithParamInterface<TakenNameRow> {};

TEST_P(SharedFileTakenName, IsRefusedAndNothingIsCreated) {
    GetParam().take(path());
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System);
    for (const int flags : {O_RDONLY, O_RDWR}) {
        const Result<int> fd = RegularFile::openOrCreate(path(), flags);
        EXPECT_FALSE(fd.ok());
        EXPECT_EQ(fd.reason(), QString::fromLatin1(GetParam().reason));
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SharedFileTakenName,
    testing::Values(TakenNameRow{"DanglingLink",
                                 [](const QString& path) {
                                     ASSERT_EQ(::symlink("elsewhere", qPrintable(path)), 0);
                                 },
                                 "it is a symbolic link"},
                    TakenNameRow{
                        "Fifo",
                        [](const QString& path) { ASSERT_EQ(::mkfifo(qPrintable(path), 0444), 0); },
                        "it is a FIFO, not a file"}),
    RowName());

}  // namespace
