#pragma once

#include <QString>

// The addresses the admission list and the clients take: four decimal numbers from 0 to 255 with
// dots, in the form a datagram's source address is reported in.
namespace DottedIPv4 {

// True for such an address without leading zeros (010.0.0.1 could never match a join's source).
bool isCanonical(QStringView text);

}  // namespace DottedIPv4
