#include "EventLoop.h"
#include "FakeServerView.h"
#include "GoneReader.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "admission/AdmissionEditor.h"
#include "admission/AdmissionEditorView.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The built program's command line in every mode, without a display: what it prints, its
// exit status, and that a refused command line leaves nothing behind.
struct CommandLineRow {
    const char* name;
    QStringList arguments;
    int status;
    // Parts of standard output and standard error.
    const char* out;
    const char* err;
};

class CommandLine : public testing::TestWithParam<CommandLineRow> {};

TEST_P(CommandLine, AnswersAndEndsWithItsStatus) {
    const CommandLineRow& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(TAVRIK_SERVER_BINARY), row.arguments);
    ASSERT_TRUE(program.waitForFinished(20000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), row.status) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(row.out))) << out.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(row.err))) << err.toStdString();
    if (row.status != 0) {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLine,
    testing::Values(
        CommandLineRow{
            "Version", {"--version"}, 0, "tavrik-server (Tavrik Server Edition) 1.06\n", ""},
        CommandLineRow{"DesktopHelp", {"--help"}, 0, "tavrik-server --serve --handle NAME", ""},
        CommandLineRow{"ConsoleHelp", {"--console", "--help"}, 0, "log [RUN]", ""},
        CommandLineRow{"SubcommandHelp", {"admit", "--help"}, 0, "--data-dir DIR", ""},
        CommandLineRow{"NoDisplay", {}, 1, "", "--console"},
        CommandLineRow{"NoDisplayNamesTheService", {"--data-home"}, 1, "", "--serve"},
        CommandLineRow{"DesktopUnknownOption", {"--bogus"}, 2, "", "unknown option --bogus"},
        CommandLineRow{"ConsoleUnknownOption", {"--console", "--bogus"}, 2, "", "--bogus"},
        CommandLineRow{"ServeUnknownOption",
                       {"--serve", "--handle", "Bob", "--port", "0", "--colour"},
                       2,
                       "",
                       "--colour"},
        CommandLineRow{"ServeMissingValue",
                       {"--serve", "--handle", "Bob", "--port"},
                       2,
                       "",
                       "--port needs a value"},
        CommandLineRow{"ConsolePortNotANumber", {"--console", "--port", "abc"}, 2, "", "abc"},
        CommandLineRow{"SubcommandUnknownOption", {"entries", "--all"}, 2, "", "--all"},
        CommandLineRow{"AdmitNotAnAddress", {"admit", "not-an-ip"}, 2, "", "not-an-ip"},
        CommandLineRow{"LogOfAMissingFolder", {"log", "--data-dir", "missing"}, 1, "", "missing"},
        CommandLineRow{"EntriesOfAFolderThatIsAFile",
                       {"entries", "--data-dir", "/etc/passwd"},
                       1,
                       "",
                       "tavrik-server: cannot enter /etc/passwd: Not a directory\n"},
        CommandLineRow{"ConsoleHandleWithASlash",
                       {"--console", "--handle", "A/B"},
                       2,
                       "",
                       "The handle name A/B holds a \"/\""},
        CommandLineRow{"ServeHandleWithASlash",
                       {"--serve", "--handle", "A/B", "--port", "0"},
                       2,
                       "",
                       "The handle name A/B holds a \"/\""},
        CommandLineRow{"ServeEmptyHandle",
                       {"--serve", "--handle", "", "--port", "0"},
                       2,
                       "",
                       "--serve needs a handle name, and --handle \"\" is empty"},
        CommandLineRow{"AnyLoopbackAddressIsThisHosts",
                       {"--console", "--handle", "Bob", "--port", "0", "--address", "127.0.0.5"},
                       0,
                       "== Tavrik Server Edition 1.06(127.0.0.5/",
                       ""},
        CommandLineRow{"AnyAddressIsNoAddressOfThisHost",
                       {"--console", "--address", "0.0.0.0"},
                       2,
                       "",
                       "--address 0.0.0.0 is not an address of this host"},
        CommandLineRow{"AnotherHostsAddress",
                       {"--serve", "--handle", "Bob", "--port", "0", "--address", "192.0.2.1"},
                       2,
                       "",
                       "--address 192.0.2.1 is not an address of this host"},
        CommandLineRow{
            "EntriesOfAMissingFolder", {"entries", "--data-dir", "missing"}, 1, "", "missing"}),
    RowName());

// `admit ADDRESS --data-dir DIR`, started.
std::unique_ptr<QProcess> startAdmit(const QString& address, const QString& dir) {
    auto admit = std::make_unique<QProcess>();
    admit->start(QStringLiteral(TAVRIK_SERVER_BINARY),
                 {QStringLiteral("admit"), address, QStringLiteral("--data-dir"), dir});
    return admit;
}

// A reader that went away early (`log | head -1`) makes the listing fail with its reason and
// status 1; no signal ends the program, which would read as a listing done.
TEST(CommandLineOutput, ALogNobodyReadsIsAFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile counter(QDir(dir.path()).filePath(QStringLiteral("Log.ZQV")));
    ASSERT_TRUE(counter.open(QIODevice::WriteOnly));
    counter.write(QByteArray::fromHex("0100"));
    counter.close();
    QFile log(QDir(dir.path()).filePath(QStringLiteral("Log1.Log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("1 t a line\r\n");
    log.close();
    const GoneReader gone;
    ASSERT_TRUE(gone.isOpen());
    QProcess program;
    program.setWorkingDirectory(dir.path());
    gone.becomeOutputOf(program);
    program.start(QStringLiteral(TAVRIK_SERVER_BINARY), {QStringLiteral("log")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(
        program.readAllStandardError().startsWith("tavrik-server: can not write the output"));
}

// Xvfb on a display number of its own; the display's name, or empty without Xvfb. Only Xvfb's
// lock file (/tmp/.X<n>-lock) keeps two servers off one number: each private network has
// abstract sockets of its own, and with -displayfd Xvfb takes no lock at all. Two servers on one
// number share the file their keymap is compiled into, and one of them dies of it. So the number
// is named, from a random start, and a number whose lock another server holds is passed over.
QString startXvfb(QProcess& xvfb) {
    const int first = QRandomGenerator::global()->bounded(100, 30000);
    for (int number = first; number < first + 100; ++number) {
        const QString display = ':' + QString::number(number);
        xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-noreset"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb.waitForStarted()) {
            return {};
        }
        const auto answers = [&] {
            QProcess look;
            look.setStandardOutputFile(QProcess::nullDevice());
            look.setStandardErrorFile(QProcess::nullDevice());
            look.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), display});
            return look.waitForFinished() && look.exitCode() == 0;
        };
        if (waitUntil([&] { return xvfb.state() == QProcess::NotRunning || answers(); }, 20000) &&
            xvfb.state() == QProcess::Running) {
            return display;
        }
        xvfb.waitForFinished();
    }
    return {};
}

// Qt's own -display names the display where DISPLAY is unset, as the manual says: the program
// starts on it, as far as its load step, which creates the run log.
TEST(CommandLineQtOptions, DisplayOptionWithoutTheVariable) {
    QTemporaryDir dir;
    QTemporaryDir runtime;
    ASSERT_TRUE(dir.isValid() && runtime.isValid());
    QProcess xvfb;
    const QString display = startXvfb(xvfb);
    if (display.isEmpty()) {
        GTEST_SKIP() << "no Xvfb";
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // A desktop program of this user elsewhere would take the start as a second one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(TAVRIK_SERVER_BINARY), {QStringLiteral("-display"), display});
    const QString log = QDir(dir.path()).filePath(QStringLiteral("Log1.Log"));
    EXPECT_TRUE(waitUntil(
        [&] { return QFile::exists(log) || program.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    // How it ends is another test's: a signal during the load step ends it at once.
    program.kill();
    program.waitForFinished();
    xvfb.terminate();
    xvfb.waitForFinished();
}

// Many admits at once, as several administrators' scripts might run them: each finds a free
// place of its own, none overwrites another's.
TEST(CommandLineAdmission, ConcurrentAdmitsEachKeepTheirRecord) {
    constexpr int kAdmits = 32;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::unique_ptr<QProcess>> admits;
    for (int i = 1; i <= kAdmits; ++i) {
        admits.push_back(startAdmit(QStringLiteral("10.0.0.%1").arg(i), dir.path()));
    }
    for (const std::unique_ptr<QProcess>& admit : admits) {
        ASSERT_TRUE(admit->waitForFinished(20000));
        EXPECT_EQ(admit->exitCode(), 0) << admit->readAllStandardError().toStdString();
    }
    QFile entries(QDir(dir.path()).filePath(QStringLiteral("Entry.ZQV")));
    ASSERT_TRUE(entries.open(QIODevice::ReadOnly));
    const QByteArray bytes = entries.readAll();
    ASSERT_EQ(bytes.size(), kAdmits * 18);
    QSet<QByteArray> addresses;
    for (int n = 0; n < kAdmits; ++n) {
        addresses.insert(bytes.mid(n * 18 + 2, 15).trimmed());
    }
    EXPECT_EQ(addresses.size(), kAdmits);
}

// The two controls of the DataBase page, as the settings window wires them to the editor.
class PageControls : public AdmissionEditorView {
public:
    QString addressText() const override { return m_text; }
    void setAddressText(const QString& text) override {
        if (text != m_text) {
            m_text = text;
            editor->addressChanged();
        }
    }
    QString buttonCaption() const override { return m_caption; }
    void setButtonCaption(const QString& caption) override { m_caption = caption; }

    AdmissionEditor* editor = nullptr;

private:
    QString m_text;
    QString m_caption;
};

// The DataBase page enters addresses while admits run: each click comes after an admit has used
// the place that the page's caption lookup found, and still no record is written over.
TEST(CommandLineAdmission, ThePagesEntriesRacingAdmitsEachKeepTheirRecord) {
    constexpr int kEach = 16;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AdmissionFile file{QDir(dir.path())};
    FakeServerView view;
    PageControls page;
    AdmissionEditor editor(view, page, file);
    page.editor = &editor;

    for (int i = 1; i <= kEach; ++i) {
        const std::unique_ptr<QProcess> admit =
            startAdmit(QStringLiteral("10.0.1.%1").arg(i), dir.path());
        page.setAddressText(QStringLiteral("10.0.2.%1").arg(i));
        ASSERT_EQ(page.buttonCaption(), QStringLiteral("Entry"));
        ASSERT_TRUE(admit->waitForFinished(20000));
        EXPECT_EQ(admit->exitCode(), 0) << admit->readAllStandardError().toStdString();
        EXPECT_EQ(editor.entryOrDelete(), AdmissionEditor::Click::Written);
    }
    EXPECT_TRUE(view.boxes.empty());

    const Result<QList<ListedAddress>> listed = file.listAddresses();
    ASSERT_TRUE(listed.ok());
    QSet<QString> addresses;
    for (const ListedAddress& entry : listed.value()) {
        addresses.insert(entry.address);
    }
    EXPECT_EQ(listed.value().size(), 2 * kEach);
    EXPECT_EQ(addresses.size(), 2 * kEach);
}

}  // namespace
