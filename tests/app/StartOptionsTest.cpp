/*
 * Feeds command lines straight to StartOptions::parse and compares the returned options with rows
 * of expected results, without starting the program. One table checks the parsed values, the other
 * the chosen mode or a part of the refusal message. The rows leave out the program name, which
 * each test body puts in front before parsing. Plain tests after the tables cover the usage text,
 * the version text, and the help and version flags.
 */
#include "QtPrinters.h"
#include "RowName.h"
#include "app/StartOptions.h"

#include <gtest/gtest.h>

namespace {

struct OptionsRow {
    // The test body does not read this label. GoogleTest wants case names that are unique within a
    // suite and made of letters, digits and underscores, so labels keep to that form.
    const char* name;
    QStringList arguments;
    // False stands for every mode other than Console; the exact mode is compared in
    // StartOptionsModes.
    bool console;
    bool dataHome;
    // No value means the option was not given, which differs from given but empty: "--handle=" in
    // the EqualsForm row expects an empty string, while the Desktop row expects no value at all.
    std::optional<QString> handle;
    std::optional<QString> port;
    // True when parse must report an error. The other expectations in such a row are then not
    // compared, so their values prove nothing.
    bool fails;
};

class StartOptionsParse : public testing::TestWithParam<OptionsRow> {};

TEST_P(StartOptionsParse, ReadsTheCommandLine) {
    const OptionsRow& row = GetParam();
    // parse expects the program name as the first element, as in argv, so the row's own arguments
    // start at the second.
    const StartOptions options =
        StartOptions::parse(QStringList{QStringLiteral("tavrik-server")} + row.arguments);
    EXPECT_EQ(!options.error.isEmpty(), row.fails) << options.error.toStdString();
    // The failure itself was checked just above; what parse leaves in the other fields of a
    // refused line is not pinned down here.
    if (row.fails) {
        return;
    }
    EXPECT_EQ(options.mode == StartOptions::Mode::Console, row.console);
    EXPECT_EQ(options.dataHome, row.dataHome);
    EXPECT_EQ(options.handle, row.handle);
    EXPECT_EQ(options.port, row.port);
}

// Some rows differ in one detail that decides the result. Full-width port digits come back as
// ASCII "5000", while the full-width handle stays as typed. In "Bartholomew/x" the slash is the
// twelfth character: the line is accepted, and the handle is still returned whole. The "Zoë" row
// is otherwise a complete --serve line, so that the handle is the only thing left to refuse.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartOptionsParse,
    testing::Values(
        OptionsRow{"Desktop", {}, false, false, {}, {}, false},
        OptionsRow{"QtOptionsStayForQt", {"-platform", "offscreen"}, false, false, {}, {}, false},
        OptionsRow{"DataHome", {"--data-home"}, false, true, {}, {}, false},
        OptionsRow{"ConsoleAsks", {"--console"}, true, false, {}, {}, false},
        OptionsRow{"ConsoleWithBoth",
                   {"--console", "--handle", "Bob", "--port", "5000"},
                   true,
                   false,
                   "Bob",
                   "5000",
                   false},
        OptionsRow{
            "EqualsForm", {"--handle=", "--console", "--port=0"}, true, false, "", "0", false},
        OptionsRow{"FullWidthPortIsTheAsciiOne",
                   {"--console", "--handle", QString::fromUtf8("ボブ"), "--port",
                    QString::fromUtf8("５０００")},
                   true,
                   false,
                   QString::fromUtf8("ボブ"),
                   "5000",
                   false},
        OptionsRow{"HandleCheckedAsItIsCut",
                   {"--console", "--handle", "Bartholomew/x"},
                   true,
                   false,
                   "Bartholomew/x",
                   {},
                   false},
        OptionsRow{
            "HandleOfSpacesOnly", {"--console", "--handle", "  "}, true, false, {}, {}, true},
        OptionsRow{"HandleTheCodePageCanNotCarry",
                   {"--serve", "--handle", QString::fromUtf8("Zoë"), "--port", "5000"},
                   false,
                   false,
                   {},
                   {},
                   true},
        OptionsRow{"ValueMissing", {"--console", "--port"}, true, false, {}, {}, true},
        OptionsRow{"HandleWithoutConsole", {"--handle", "Bob"}, false, false, {}, {}, true},
        OptionsRow{"UnknownWithConsole", {"--console", "--colour"}, true, false, {}, {}, true}),
    RowName());

// What each command line asks for, and the mistakes every mode refuses before anything starts.
struct ModeRow {
    const char* name;
    QStringList arguments;
    // Compared only when the error below is empty. In a refused row, such as TwoModes with
    // Mode::Console, it is not checked.
    StartOptions::Mode mode;
    // A part of the error message; empty when the line makes sense.
    const char* error;
};

class StartOptionsModes : public testing::TestWithParam<ModeRow> {};

TEST_P(StartOptionsModes, ChoosesTheModeOrRefuses) {
    const ModeRow& row = GetParam();
    const StartOptions options =
        StartOptions::parse(QStringList{QStringLiteral("tavrik-server")} + row.arguments);
    // The two cases need separate checks: every string contains the empty string, so a search for
    // an empty error would pass even when parse refused the line.
    if (QByteArray(row.error).isEmpty()) {
        EXPECT_EQ(options.error, QString());
        EXPECT_EQ(options.mode, row.mode);
    } else {
        // Only a fragment has to match, so the rest of the message can be reworded without
        // touching the row.
        EXPECT_TRUE(options.error.contains(QString::fromUtf8(row.error)))
            << options.error.toStdString();
    }
}

using Mode = StartOptions::Mode;
// Several rows sit on a limit. Port 0 is accepted and 65536, one past the largest port, is
// refused; run 32768 is one past the largest signed 16-bit number. "-4" after log is read as a
// run, not as an unknown option. A subcommand counts only as the first argument: "entries" after
// --data-home is unknown to the desktop mode. Full-width addresses are accepted, but the message
// for an unfinished one quotes it as typed.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartOptionsModes,
    testing::Values(
        ModeRow{"Serve", {"--serve", "--handle", "Bob", "--port", "5000"}, Mode::Serve, ""},
        ModeRow{"ServeWithAddressAndFolder",
                {"--serve", "--handle=Bob", "--port=0", "--address=127.0.0.1", "--data-dir=/x"},
                Mode::Serve,
                ""},
        ModeRow{"EmptyAddressKeepsTheDetection",
                {"--serve", "--handle", "Bob", "--port", "1", "--address="},
                Mode::Serve,
                ""},
        ModeRow{"DesktopAddress", {"--address", "127.0.0.1"}, Mode::Desktop, ""},
        ModeRow{"Entries", {"entries", "--data-dir", "/x"}, Mode::Entries, ""},
        ModeRow{"Admit", {"admit", "192.168.0.7"}, Mode::Admit, ""},
        ModeRow{"Remove", {"remove", "--data-home", "10.0.0.1"}, Mode::Remove, ""},
        ModeRow{"LogLatest", {"log"}, Mode::Log, ""},
        ModeRow{"LogOfARun", {"log", "-4"}, Mode::Log, ""},
        ModeRow{"ServeWithoutPort", {"--serve", "--handle", "Bob"}, Mode::Serve, "--serve needs"},
        ModeRow{"PortNotANumber", {"--console", "--port", "abc"}, Mode::Console, "not abc"},
        ModeRow{"PortWithSign", {"--console", "--port", "+5000"}, Mode::Console, "not +5000"},
        ModeRow{"PortTooLarge", {"--console", "--port", "65536"}, Mode::Console, "not 65536"},
        ModeRow{"TwoModes", {"--console", "--serve"}, Mode::Console, "does not go with"},
        ModeRow{"UnknownOptionOfTheDesktop", {"--bogus"}, Mode::Desktop, "unknown option --bogus"},
        ModeRow{"UnknownArgumentOfTheDesktop", {"Bob"}, Mode::Desktop, "unknown option Bob"},
        ModeRow{"UnknownOptionOfASubcommand", {"entries", "-x"}, Mode::Entries, "unknown"},
        ModeRow{"MissingFolder", {"entries", "--data-dir"}, Mode::Entries, "needs a value"},
        ModeRow{"MissingAddressValue", {"--address"}, Mode::Desktop, "needs a value"},
        ModeRow{"SubcommandNotFirst", {"--data-home", "entries"}, Mode::Desktop, "unknown"},
        ModeRow{"AdmitWithoutAddress", {"admit"}, Mode::Admit, "needs an ADDRESS"},
        ModeRow{"AdmitTwoAddresses", {"admit", "10.0.0.1", "10.0.0.2"}, Mode::Admit, "no further"},
        ModeRow{"AdmitHostName", {"admit", "localhost"}, Mode::Admit, "not a dotted IPv4"},
        ModeRow{"AdmitLeadingZero", {"admit", "010.0.0.1"}, Mode::Admit, "not a dotted IPv4"},
        ModeRow{"AdmitSpaceInFront", {"admit", " 10.0.0.1"}, Mode::Admit, "not a dotted IPv4"},
        ModeRow{
            "AdmitFullWidth", {"admit", QString::fromUtf8("１０．０．０．１")}, Mode::Admit, ""},
        ModeRow{"RemoveFullWidthUnfinished",
                {"remove", QString::fromUtf8("１０．０．０")},
                Mode::Remove,
                "１０．０．０ is not a dotted IPv4"},
        ModeRow{"AddressFullWidth",
                {"--address", QString::fromUtf8("１２７．０．０．１")},
                Mode::Desktop,
                ""},
        ModeRow{"LogNotARun", {"log", "latest"}, Mode::Log, "RUN is a run number"},
        ModeRow{"LogRunTooLarge", {"log", "32768"}, Mode::Log, "RUN is a run number"},
        ModeRow{"HandleWithSubcommand", {"entries", "--handle", "Bob"}, Mode::Entries, "go with"},
        ModeRow{"QtOptionWithConsole",
                {"--console", "-platform", "offscreen"},
                Mode::Console,
                "option of the desktop program"},
        ModeRow{"AddressNotDotted", {"--address", "localhost"}, Mode::Desktop, "not localhost"},
        // 192.0.2.0/24 is set aside for documentation: never an address of this host.
        ModeRow{
            "AddressNotOfThisHost", {"--address", "192.0.2.1"}, Mode::Desktop, "not an address"},
        ModeRow{"BothDataFolders", {"--data-home", "--data-dir", "/x"}, Mode::Desktop, "exclude"}),
    RowName());

TEST(StartOptionsUsage, NamesEveryOptionAndSubcommand) {
    // Searched as one text, so a word may stand anywhere in it; a failure prints the missing word.
    const QString usage = StartOptions::usage();
    for (const char* word : {"--console", "--serve", "--handle", "--port", "--address",
                             "--data-home", "--data-dir", "-platform", "--help", "--version",
                             "entries", "admit ADDRESS", "remove ADDRESS", "log [RUN]"}) {
        EXPECT_TRUE(usage.contains(QString::fromLatin1(word))) << word;
    }
    // An 80-column terminal shows every line whole (the data folder's path is the user's).
    for (const QString& line : usage.split('\n')) {
        // The longest line allowed has 79 characters. A line with the data folder's path is
        // exempt, since its length changes with the user.
        EXPECT_TRUE(line.size() < 80 || line.contains(dataHomePath())) << line.toStdString();
    }
    // The Version row of CommandLineTest expects this same text from the built program, so a new
    // version number has to be changed in both.
    EXPECT_EQ(StartOptions::versionText(),
              QStringLiteral("tavrik-server (Tavrik Server Edition) 1.06\n"));
}

// Help comes before the checks for completeness: "--serve -h" has neither handle nor port, and
// --serve without a port is refused in the table above, yet here the error must stay empty.
TEST(StartOptionsUsage, HelpAndVersionInEveryMode) {
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"--console", "--help"}, QStringList{"--serve", "-h"},
          QStringList{"log", "--help"}}) {
        const StartOptions options =
            StartOptions::parse(QStringList{QStringLiteral("tavrik-server")} + arguments);
        EXPECT_TRUE(options.help) << arguments.join(' ').toStdString();
        EXPECT_EQ(options.error, QString());
    }
    // admit stands here without its address, which must not keep the version flag from being set.
    EXPECT_TRUE(StartOptions::parse({"tavrik-server", "admit", "--version"}).version);
}

}  // namespace
