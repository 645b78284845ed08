#include "client/ChatClient.h"
#include "client/ClientOptions.h"
#include "client/ClientSocket.h"
#include "client/ExitStatus.h"
#include "client/LineInput.h"
#include "net/LocalAddress.h"
#include "text/ProgramTranslation.h"
#include "text/TerminationSignals.h"
#include "text/WriteFaultSignals.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    ignoreWriteFaultSignals();
    QCoreApplication app(argc, argv);
    const ProgramTranslation translation(ProgramTranslation::kClient);
    QFile output;
    QFile errors;
    output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);

    const ClientOptions options = ClientOptions::parse(app.arguments());
    if (options.help || options.version) {
        output.write((options.help ? ClientOptions::usage()
                                   : ClientOptions::versionText(QStringLiteral("tavrik-client")))
                         .toUtf8());
        return ExitStatus::kDone;
    }
    if (!options.error.isEmpty()) {
        errors.write(
            QCoreApplication::translate("main", "tavrik-client: %1\nSee tavrik-client --help .\n")
                .arg(options.error)
                .toUtf8());
        return ExitStatus::kUsage;
    }

    ClientSocket socket;
    ChatClient client(
        socket, output, errors,
        {options.handle, options.address.isEmpty() ? findLocalAddress() : options.address,
         options.port, options.serverAddress, options.serverPort});
    LineInput input(STDIN_FILENO);
    TerminationSignals termination;
    QObject::connect(&input, &LineInput::line, &client, &ChatClient::handleLine);
    QObject::connect(&input, &LineInput::ended, &client, &ChatClient::endOfInput);
    QObject::connect(&termination, &TerminationSignals::received, &client, &ChatClient::leave);
    QObject::connect(&client, &ChatClient::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QMetaObject::invokeMethod(&client, &ChatClient::start, Qt::QueuedConnection);
    return app.exec();
}
