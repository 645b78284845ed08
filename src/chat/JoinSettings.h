#pragma once

#include <QString>

// What a join asks for: the dialog's fields, remembered from the last join.
struct JoinRequest {
    static constexpr quint16 kDefaultServerPort = 5000;

    QString serverAddress;
    quint16 serverPort = kDefaultServerPort;
    QString handle;
    QString ownAddress;
    // 0: any free port (the command line may name one; the dialog does not ask).
    quint16 ownPort = 0;
};

// The last join, kept in the user's configuration folder ($XDG_CONFIG_HOME/tavrik-chat), so that
// the next start offers it again.
namespace JoinSettings {

QString defaultFile();
// What `file` holds; the defaults for what it lacks or holds wrongly.
JoinRequest load(const QString& file);
// False when the file could not be written (the join still works).
bool save(const QString& file, const JoinRequest& request);

}  // namespace JoinSettings
