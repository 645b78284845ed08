#pragma once

// The exit statuses of tavrik-client, as its --help and manual page list them.
namespace ExitStatus {

// Left by /quit, the end of the input or a signal, or the server has ended.
inline constexpr int kDone = 0;
// Refused, no answer from the server, or the socket failed.
inline constexpr int kFailed = 1;
// The command line makes no sense.
inline constexpr int kUsage = 2;

}  // namespace ExitStatus
