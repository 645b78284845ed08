#include "InputPipe.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "console/ClosableInput.h"
#include "console/ConsoleInput.h"
#include "console/ConsoleLineWriter.h"
#include "console/ConsoleYesNoQuestion.h"

#include <QBuffer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The question on a pipe for its input and a buffer for its output. Should an answer never be
// taken, the input ends after a while, so that a fault fails the test instead of hanging it.
class ConsoleYesNoQuestionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pipe.isOpen());
        m_input = std::make_unique<ConsoleInput>(m_pipe.readFd());
        m_closable = std::make_unique<ClosableInput>(*m_input);
        ASSERT_TRUE(m_output.open(QIODevice::ReadWrite));
        m_lines = std::make_unique<ConsoleLineWriter>(m_output, *m_input);
        m_question = std::make_unique<ConsoleYesNoQuestion>(*m_closable, *m_lines);
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            m_guardFired = true;
            endInput();
        });
        m_guard.start(5000);
    }

    void type(const QString& line) { m_pipe.type(line); }
    void endInput() { m_pipe.end(); }

    bool ask() { return m_question->ask(QStringLiteral("Do You End ?"), QStringLiteral("Q")); }

    QString output() const { return QString::fromUtf8(m_output.data()); }

    InputPipe m_pipe;
    std::unique_ptr<ConsoleInput> m_input;
    std::unique_ptr<ClosableInput> m_closable;
    QBuffer m_output;
    std::unique_ptr<ConsoleLineWriter> m_lines;
    std::unique_ptr<ConsoleYesNoQuestion> m_question;
    QTimer m_guard;
    bool m_guardFired = false;
};

struct AnswerRow {
    std::string name;
    QString line;
    bool yes;
};

class ConsoleYesNoAnswerTest : public ConsoleYesNoQuestionTest,
                               public testing::WithParamInterface<AnswerRow> {};

// Enter alone is Yes, as the box's default button is.
TEST_P(ConsoleYesNoAnswerTest, LineAnswersTheQuestion) {
    type(GetParam().line);
    EXPECT_EQ(ask(), GetParam().yes);
    EXPECT_FALSE(m_guardFired);
    EXPECT_EQ(output(), QStringLiteral("[Q] Do You End ?\n[Q] (Y/n) ") + GetParam().line + '\n');
}

INSTANTIATE_TEST_SUITE_P(Rows, ConsoleYesNoAnswerTest,
                         testing::Values(AnswerRow{"Empty", QString(), true},
                                         AnswerRow{"Y", QStringLiteral("Y"), true},
                                         AnswerRow{"Yes", QStringLiteral("yes"), true},
                                         AnswerRow{"YesInCapitals", QStringLiteral("YES"), true},
                                         AnswerRow{"N", QStringLiteral("n"), false},
                                         AnswerRow{"NoWithSpaces", QStringLiteral("  No "), false}),
                         RowName());

TEST_F(ConsoleYesNoQuestionTest, OtherWordsAreAskedAgain) {
    type(QStringLiteral("maybe"));
    type(QStringLiteral("n"));
    EXPECT_FALSE(ask());
    EXPECT_FALSE(m_guardFired);
    EXPECT_EQ(output(), QStringLiteral("[Q] Do You End ?\n[Q] (Y/n) maybe\n-- Answer y or n .\n"
                                       "[Q] (Y/n) n\n"));
}

// Output that comes while the question waits (a chat line, a box) goes on a line of its own, and
// the question is asked again under it, so that the answer follows the question.
TEST_F(ConsoleYesNoQuestionTest, OutputMeanwhileGoesBelowAndTheQuestionIsAskedAgain) {
    QTimer::singleShot(0, m_closable.get(), [this] {
        m_lines->transcript(QStringLiteral("chat during question"));
        m_lines->box(QStringLiteral("Datagram Error ."), QStringLiteral("Error 04"));
        type(QStringLiteral("y"));
    });
    EXPECT_TRUE(ask());
    EXPECT_FALSE(m_guardFired);
    EXPECT_EQ(output(), QStringLiteral("[Q] Do You End ?\n[Q] (Y/n) \nchat during question\n"
                                       "[Q] (Y/n) \n[Error 04] Datagram Error .\n[Q] (Y/n) y\n"));
    // Answered: what follows is written as usual.
    m_lines->transcript(QStringLiteral("after"));
    EXPECT_TRUE(output().endsWith(QStringLiteral("(Y/n) y\nafter\n")));
}

// A close request (Ctrl+C, a kill) while the question waits answers it No at once; a line typed
// ahead is not taken as the answer of a later one either.
TEST_F(ConsoleYesNoQuestionTest, CloseRequestAnswersNo) {
    QTimer::singleShot(0, m_closable.get(), [this] { m_closable->close(); });
    EXPECT_FALSE(ask());
    EXPECT_FALSE(m_guardFired);
    type(QStringLiteral("y"));
    EXPECT_FALSE(ask());
    EXPECT_FALSE(m_guardFired);
    EXPECT_EQ(output(), QStringLiteral("[Q] Do You End ?\n[Q] (Y/n) n\n[Q] Do You End ?\n"
                                       "[Q] (Y/n) n\n"));
}

}  // namespace
