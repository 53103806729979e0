#pragma once

// A Gaussian blur of a premultiplied image, edges blurring into transparency: three box passes each
// way, which come within a few percent of the true curve at a fraction of its cost.

class QImage;

namespace orvanta {

class GaussianBlur
{
public:
    // `radius` is the curve's standard deviation, in pixels of the image; 0 or less leaves it as it is.
    static void apply(QImage &image, double radius);
    // How far past its content an image must reach so the blur's tail is not cut.
    static int margin(double radius);
};

} // namespace orvanta
