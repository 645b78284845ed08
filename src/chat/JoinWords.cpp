/*
 * Turns the stages and ends of a session into sentences for the user. The functions keep no state:
 * each builds its text from the arguments alone. Text handed in as a server entry or as `detail`
 * passes through VisibleText::printable() before it is put into a sentence, while the session's
 * own settings go in as they are.
 */
#include "chat/JoinWords.h"

#include "text/VisibleText.h"

#include <QCoreApplication>

namespace JoinWords {

namespace {

// Stands in for QObject::tr(), which a namespace does not have; translations are looked up under
// the context "JoinWords".
QString tr(const char* text) {
    return QCoreApplication::translate("JoinWords", text);
}

QString server(const ChatSession::Settings& settings) {
    return QStringLiteral("%1:%2").arg(settings.serverAddress).arg(settings.serverPort);
}

}  // namespace

QString waiting(const ChatSession::Settings& settings) {
    return tr("Waiting for the server at %1 to answer …").arg(server(settings));
}

QString joined(const QString& serverEntry) {
    return tr("Joined the server %1.").arg(VisibleText::printable(serverEntry));
}

// True for the ends at which the chat never came about, false for those that close a running one.
// Without a default label the compiler can warn when a new End value is not sorted in here.
bool isJoinFailure(ChatSession::End end) {
    switch (end) {
        case ChatSession::End::Refused:
        case ChatSession::End::NoAnswer:
        case ChatSession::End::CanNotOpen:
        case ChatSession::End::CanNotSend:
            return true;
        case ChatSession::End::Left:
        case ChatSession::End::ServerEnded:
        case ChatSession::End::CanNotLeave:
            return false;
    }
    return false;
}

QString ended(ChatSession::End end, const QString& detail, const ChatSession::Settings& settings) {
    switch (end) {
        case ChatSession::End::Refused:
            // One argument fills both places of %2. Passing the two together replaces them in a
            // single pass, so a "%2" within the first text would stay as it is.
            return tr("The server at %1 refused you: this address is not on the server's "
                      "admission list (%2). Ask the server's operator to admit %2, or choose "
                      "another of your addresses.")
                .arg(server(settings), settings.ownAddress);
        case ChatSession::End::NoAnswer:
            // Divided by 1000.0 to keep fractions: 5000 ms reads "5" and 2500 ms reads "2.5",
            // where whole-number division would give 2.
            return tr("No answer from the server at %1 within %2 seconds. The server may not "
                      "run, or a firewall may block UDP port %3 (see \"The firewall\" in the "
                      "README).")
                .arg(server(settings))
                .arg(settings.answerWaitMs / 1000.0)
                .arg(settings.serverPort);
        case ChatSession::End::CanNotOpen:
            return tr("Can not open a UDP port on %1: %2.")
                .arg(settings.ownAddress, VisibleText::printable(detail));
        case ChatSession::End::CanNotSend:
            return tr("Can not send to the server at %1: %2.")
                .arg(server(settings), VisibleText::printable(detail));
        // Here `detail` names the server; in the other cases that use it, it gives the reason for
        // the failure.
        case ChatSession::End::ServerEnded:
            return tr("The server %1 has ended the chat.").arg(VisibleText::printable(detail));
        case ChatSession::End::Left:
            return tr("You have left the chat.");
        case ChatSession::End::CanNotLeave:
            return tr("You have left the chat, but the server could not be told: %1.")
                .arg(VisibleText::printable(detail));
    }
    return {};
}

}  // namespace JoinWords
