#pragma once

#include "text/Outcome.h"

#include <QString>

// The folder the program keeps its files in, made its working directory. Each failure says what
// stands in the way: "no data folder" only when there is none, the system's reason otherwise (a
// state folder under a 0700 parent exists, but an ordinary user cannot enter it).
namespace DataFolder {

// `create`: a missing folder is made, with its parents.
Outcome enter(const QString& path, bool create);

}  // namespace DataFolder
