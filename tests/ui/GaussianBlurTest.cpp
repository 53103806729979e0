// The blur of the widget's inserted controls and sweep band: it spreads a dot by the curve's width,
// keeps what it spreads (nothing lost at the edges inside the margin), and leaves an image alone at 0.

#include "ui/GaussianBlur.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvanta;

namespace {

// A white square of `side` pixels in the middle of an image with the blur's margin around it.
QImage squareWithMargin(int side, double radius)
{
    const int margin = GaussianBlur::margin(radius);
    QImage image(side + 2 * margin, side + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = margin; y < margin + side; ++y)
        for (int x = margin; x < margin + side; ++x)
            image.setPixel(x, y, 0xffffffff);
    return image;
}

double alphaSum(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

TEST(GaussianBlur, SpreadsByItsRadiusAndKeepsWhatItSpreads)
{
    for (const double radius : {1.0, 4.0, 12.0}) {
        SCOPED_TRACE(radius);
        QImage image = squareWithMargin(8, radius);
        const double mass = alphaSum(image);
        GaussianBlur::apply(image, radius);
        EXPECT_NEAR(alphaSum(image) / mass, 1.0, 0.03);
        // The square's edge loses some, the margin gains: spread, not shifted.
        const int c = image.width() / 2;
        EXPECT_LT(qAlpha(image.pixel(GaussianBlur::margin(radius), c)), 255);
        EXPECT_GT(qAlpha(image.pixel(c - 4 - int(radius), c)), 0);
        EXPECT_NEAR(qAlpha(image.pixel(c - 4 - int(radius), c)), qAlpha(image.pixel(c + 3 + int(radius), c)), 2);
        // Premultiplied stays valid: no colour above its alpha.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_LE(qRed(image.pixel(x, y)), qAlpha(image.pixel(x, y)));
    }
    QImage untouched = squareWithMargin(8, 4);
    const QImage copy = untouched;
    GaussianBlur::apply(untouched, 0);
    EXPECT_EQ(untouched, copy);
}
