#pragma once

#include "client/ChatSession.h"

#include <QString>

// What came of a join, or of the session it began, said in words a person understands: what
// happened and what may be done about it.
namespace JoinWords {

QString waiting(const ChatSession::Settings& settings);
QString joined(const QString& serverEntry);
QString ended(ChatSession::End end, const QString& detail, const ChatSession::Settings& settings);
// True for the ends that the join dialog reports (the session never began); the others end a
// session that ran, and are told in the window.
bool isJoinFailure(ChatSession::End end);

}  // namespace JoinWords
