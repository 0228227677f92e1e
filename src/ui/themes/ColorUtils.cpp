/*
 * Tints, lightens and darkens colours by aiming at a brightness, not by moving channels a fixed
 * amount. Each operation computes a target luma and then finds the colour that has it by repeated
 * halving: tint() searches the HSL lightness, the other two search the mix with white or black.
 */
#include "ui/themes/ColorUtils.h"

#include <algorithm>
#include <cmath>

namespace {

qreal linearised(qreal channel)
{
    // A plain 2.2 power curve; the clamp keeps the result within 0 to 1.
    return std::pow(std::clamp(channel, 0.0, 1.0), 2.2);
}

qreal mixQreal(qreal a, qreal b, qreal bias)
{
    return a + (b - a) * bias;
}

QColor mix(const QColor& c1, const QColor& c2, qreal bias)
{
    if (bias <= 0.0)
        return c1;
    if (bias >= 1.0)
        return c2;
    return QColor::fromRgbF(mixQreal(c1.redF(), c2.redF(), bias), mixQreal(c1.greenF(), c2.greenF(), bias),
                            mixQreal(c1.blueF(), c2.blueF(), bias), mixQreal(c1.alphaF(), c2.alphaF(), bias));
}

// The mix of base and color whose luma is r, or the closest one.
QColor tintHelper(const QColor& base, qreal baseLuma, const QColor& color, qreal amount)
{
    // The exponent makes the hue move much faster than the brightness: an amount of 0.1 already
    // mixes in about half of color, while the target luma moves by a tenth.
    const QColor mixed = mix(base, color, std::pow(amount, 0.3));
    // Keep the brightness of base, moved slightly towards that of color.
    const qreal targetLuma = mixQreal(baseLuma, ColorUtils::luma(color), amount);
    float h = 0, s = 0, l = 0, a = 0;
    mixed.getHslF(&h, &s, &l, &a);
    // Search the lightness that gives the target luma.
    qreal lo = 0.0, hi = 1.0;
    // Halving works because luma does not fall as lightness rises at a fixed hue and saturation.
    // After 24 rounds the interval is 1/2^24 wide.
    for (int i = 0; i < 24; ++i) {
        const qreal mid = (lo + hi) / 2;
        // Greys report a hue of -1; 0 replaces it, which changes nothing at zero saturation.
        const QColor c = QColor::fromHslF(h < 0 ? 0 : h, s, mid, a);
        if (ColorUtils::luma(c) < targetLuma)
            lo = mid;
        else
            hi = mid;
    }
    return QColor::fromHslF(h < 0 ? 0 : h, s, (lo + hi) / 2, a);
}

} // namespace

namespace ColorUtils {

qreal luma(const QColor& color)
{
    // The weights add up to 1, so black gives 0 and white 1.
    return linearised(color.redF()) * 0.2126 + linearised(color.greenF()) * 0.7152 + linearised(color.blueF()) * 0.0722;
}

QColor tint(const QColor& base, const QColor& color, qreal amount)
{
    // NaN needs its own test, since it fails both range comparisons.
    if (amount <= 0.0 || std::isnan(amount))
        return base;
    if (amount >= 1.0)
        return color;
    const QColor result = tintHelper(base, luma(base), color, amount);
    return result.isValid() ? result : base;
}

} // namespace ColorUtils

namespace {

// The mix of color and end whose luma is target (luma grows monotonically towards end).
QColor towardsLuma(const QColor& color, const QColor& end, qreal target)
{
    qreal low = 0.0, high = 1.0;
    for (int i = 0; i < 30; ++i) {
        const qreal middle = (low + high) / 2;
        const qreal y = ColorUtils::luma(mix(color, end, middle));
        // Luma rises on the way to a light end and falls on the way to a dark one, so the
        // comparison flips.
        const bool beyond = end.lightnessF() >= 0.5 ? y > target : y < target;
        (beyond ? high : low) = middle;
    }
    return mix(color, end, (low + high) / 2);
}

}  // namespace

namespace ColorUtils {

QColor lighten(const QColor& color, qreal amount, qreal chromaGain)
{
    Q_UNUSED(chromaGain);
    // Closes the given share of the gap to white: luma 0.2 with amount 0.5 gives 1 - 0.8 * 0.5 =
    // 0.6.
    const qreal target = 1.0 - (1.0 - luma(color)) * (1.0 - std::clamp(amount, 0.0, 1.0));
    QColor white = Qt::white;
    // Mixing blends alpha too, so the end colour takes that of color to keep the transparency
    // unchanged.
    white.setAlphaF(color.alphaF());
    return towardsLuma(color, white, target);
}

QColor darken(const QColor& color, qreal amount, qreal chromaGain)
{
    Q_UNUSED(chromaGain);
    // Scales luma towards 0: 0.4 with amount 0.25 gives 0.3.
    const qreal target = luma(color) * (1.0 - std::clamp(amount, 0.0, 1.0));
    QColor black = Qt::black;
    black.setAlphaF(color.alphaF());
    return towardsLuma(color, black, target);
}

}  // namespace ColorUtils
