#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace passerelle::gui {

// The windows are laid out in twips (1/1440 inch). Qt works in device-independent pixels,
// 96 to the inch, and scales them itself on high-density screens: 15 twips to a pixel.
inline constexpr int kTwipsPerPixel = 15;

constexpr int fromTwips(int twips) {
    // Rounded to the nearest pixel, negative values too (a hidden panel sits at -20000).
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return {fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height)};
}

inline QPoint twipsPoint(int left, int top) {
    return {fromTwips(left), fromTwips(top)};
}

inline QSize twipsSize(int width, int height) {
    return {fromTwips(width), fromTwips(height)};
}

} // namespace passerelle::gui
