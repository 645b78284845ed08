#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window positions and sizes are given in twips (1/1440 inch); these turn them into pixels at
// the primary screen's logical resolution.
namespace Twips {

int toPixelsX(int twips);
int toPixelsY(int twips);
QPoint point(int left, int top);
QSize size(int width, int height);
QRect rect(int left, int top, int width, int height);

}  // namespace Twips
