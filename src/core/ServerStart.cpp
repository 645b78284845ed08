#include "ServerStart.h"

#include "HandleName.h"
#include "Roster.h"
#include "ServerView.h"
#include "UserEntry.h"
#include "net/UdpEndpoint.h"

#include <QCoreApplication>

bool startServer(ServerView& view, UdpEndpoint& endpoint, Roster& roster) {
    // Refused before the port is opened, so that nothing changes and the operator can type
    // another handle, as after a port that can not be opened.
    if (!HandleName::isAllowed(view.handleText())) {
        view.showInformation(HandleName::refusal(view.handleText()),
                             QStringLiteral("Server Start"));
        return false;
    }
    const Outcome bound = endpoint.bind(view.portText());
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
