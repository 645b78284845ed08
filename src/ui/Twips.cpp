/*
 * Both axes share one rounding step and differ only in the primary screen's logical DPI they pass
 * to it.
 */
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace Twips {

namespace {

constexpr double kTwipsPerInch = 1440.0;

int toPixels(int twips, double dotsPerInch) {
    // At 96 dots per inch, 100 twips give 6.67, rounded to 7.
    return qRound(twips * dotsPerInch / kTwipsPerInch);
}

}  // namespace

int toPixelsX(int twips) {
    return toPixels(twips, QGuiApplication::primaryScreen()->logicalDotsPerInchX());
}

int toPixelsY(int twips) {
    return toPixels(twips, QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

QPoint point(int left, int top) {
    return QPoint(toPixelsX(left), toPixelsY(top));
}

QSize size(int width, int height) {
    return QSize(toPixelsX(width), toPixelsY(height));
}

// Position and size are rounded separately, so the right edge can differ by a pixel from left +
// width converted at once.
QRect rect(int left, int top, int width, int height) {
    return QRect(point(left, top), size(width, height));
}

}  // namespace Twips
