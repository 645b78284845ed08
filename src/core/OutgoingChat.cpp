#include "core/OutgoingChat.h"

#include "core/EntrySender.h"
#include "core/Roster.h"
#include "core/ServerState.h"
#include "core/ServerView.h"
#include "core/UserEntry.h"
#include "core/WireProtocol.h"
#include "log/RunLog.h"
#include "text/Cp932.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Told after the walk, titled after the Go button that started it, one line per entry that got
// nothing, so that the operator knows exactly who missed the message.
void reportUnreached(ServerView& view, const QStringList& unreached) {
    view.showInformation(
        QCoreApplication::translate("OutgoingChat", "This Message Was Not Sent To :") + kLineBreak +
            unreached.join(kLineBreak),
        QStringLiteral("Go"));
}

}  // namespace

bool sendChat(ServerView& view, UdpEndpoint& endpoint, const Roster& roster, ServerState& state,
              RunLog& runLog) {
    const QString handle = view.handleText();
    if (handle.isEmpty()) {
        view.showInformation(QStringLiteral("You Need To Write Your Handle Name ."),
                             QStringLiteral("Error 02"));
        // The handle box is disabled once the server runs; the message box is where the
        // operator can go on.
        view.focusMessage();
        return false;
    }
    const QString message = view.messageText();
    if (message.isEmpty()) {
        view.showInformation(QStringLiteral("You Need To Write Messages ."),
                             QStringLiteral("Error 03"));
        view.focusMessage();
        return false;
    }

    const QString chat = WireProtocol::operatorChat(handle, message);
    // The wire would carry "?" in their place: nothing goes out, and the text stays to be mended.
    if (const QString refused = Cp932::lineRefusal(chat); !refused.isEmpty()) {
        view.showWarning(refused, QStringLiteral("Send String"));
        view.focusMessage();
        return false;
    }
    // What the members get, which the code page's table may have changed (〜 goes out as ～).
    const QString carried = Cp932::carried(message);
    QStringList unreached;
    const int n = roster.count();
    for (int i = 0; i < n; ++i) {
        if (!roster.isSelected(i)) {
            continue;
        }
        const QString entryText = roster.at(i);
        const std::optional<UserEntry> entry = Extraction(entryText);
        if (!entry) {
            unreached << entryText + QCoreApplication::translate(
                                         "OutgoingChat", "  (Not A Handle/Address/Port Entry .)");
            continue;
        }
        const Outcome sent = sendToEntry(endpoint, entryText, chat);
        if (!sent.ok()) {
            unreached << entryText + QStringLiteral("  (") + sent.reason() + QStringLiteral(")");
            continue;
        }
        view.appendTranscript(QStringLiteral("To ") + entry->handle + QStringLiteral("> ") +
                              carried + kLineBreak);
        state.pendingLogText = chat;
        runLog.writeLogLine();
    }
    if (!unreached.isEmpty()) {
        reportUnreached(view, unreached);
    }
    view.clearMessage();
    view.focusMessage();
    return true;
}
