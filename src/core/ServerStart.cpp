#include "ServerStart.h"

#include "Roster.h"
#include "ServerView.h"
#include "UserEntry.h"
#include "net/UdpEndpoint.h"
#include "text/HandleName.h"
#include "text/WidthFolding.h"

#include <QCoreApplication>

bool startServer(ServerView& view, UdpEndpoint& endpoint, Roster& roster) {
    // Refused before the port is opened, so that nothing changes and the operator can type
    // another handle, as after a port that can not be opened. The server may start without a
    // handle: its send command then asks for one.
    if (const QString refused = HandleName::refusal(view.handleText(), HandleName::Empty::Allowed);
        !refused.isEmpty()) {
        view.showInformation(refused, QStringLiteral("Server Start"));
        return false;
    }
    // Digits typed with the input method in its full-width mode are the digits meant.
    const Outcome bound = endpoint.bind(WidthFolding::fold(view.portText()));
    if (!bound.ok()) {
        // Nothing else changes, so the operator can correct the port and start again.
        view.showInformation(
            QCoreApplication::translate("ServerStart", "Port %1 Could Not Be Opened .\r\n%2 .")
                .arg(view.portText(), bound.reason()),
            QStringLiteral("Server Start"));
        return false;
    }
    view.setStartedState();
    const QString address = endpoint.localIP();
    const int port = endpoint.localPort();
    view.setCaption(view.caption() + '(' + address + '/' + QString::number(port) + ')');
    roster.add(UserEntry::join(view.handleText(), address, port));
    view.showInformation(
        QStringLiteral("IP:%1/Port:%2 .\r\nThis Server Starts .").arg(address).arg(port),
        QStringLiteral("Server Start"));
    view.focusMessage();
    return true;
}
