#pragma once

// Blending of premultiplied 32-bit pixels, for the few thousand pixels a frame changes: cheaper
// done here in a loop than through a painter set up for each strip.

#include <QtGlobal>

namespace orvanta {

struct Pixels
{
    // Each channel of `pixel` times a / 255.
    static quint32 scaled(quint32 pixel, quint32 a)
    {
        quint32 t = (pixel & 0xff00ff) * a;
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        quint32 x = ((pixel >> 8) & 0xff00ff) * a;
        x = x + ((x >> 8) & 0xff00ff) + 0x800080;
        x &= 0xff00ff00;
        return x | t;
    }
    // `source` drawn over `destination`.
    static quint32 over(quint32 source, quint32 destination)
    {
        const quint32 rest = 255 - (source >> 24);
        if (rest == 0)
            return source;
        if (rest == 255)
            return source + destination;
        return source + scaled(destination, rest);
    }
};

} // namespace orvanta
