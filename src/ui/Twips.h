#pragma once

#include <QRect>

// The windows give sizes in twips (1440 to the inch); the screen is taken as 96 dpi.
constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel, so a width set in twips and read back moves by less than a pixel.
constexpr int twipsToPixels(int twips)
{
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

static_assert(twipsToPixels(1440) == 96);

// A control's place given as the windows give it: left, top, width, height in twips.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}
