// Knife geometry: the groove width w(h) of the four knife shapes and the functions built on it.
#include "drawbook/output/knifegeometry.h"

#include <algorithm>
#include <cmath>

#include "drawbook/output/gravemanager.h"
#include "platform/base/debug.h"

namespace {

constexpr double kPi = 3.14159265;

// Callers divide by this tangent, so the knife angle must lie above 0 and below 90 degrees.
double TanA(const tagGRAVEKNIFEPARA& k) {
    return std::tan(k.dKnifeAngle * kPi / 180);
}

// Shape 3 keeps the round tip chord at +88 and the taper top width at +80.
struct RoundTaper {
    // The members are initialised in this order, and R needs W and T. With T = 0.5 and W = 2, R =
    // 4 / 4 + 0.25 = 1.25, and the cap at r = 1 reaches 1.25 - 0.75 = 0.5, which is T, so cap and
    // taper meet there.
    double T, W, B, D, R;
    explicit RoundTaper(const tagGRAVEKNIFEPARA& k)
        : T(k.dKnifeAngle), W(k.dKnifeBottom), B(k.dKnifeWidth), D(k.dKnifeTipHeight),
          R(W * W / (8 * T) + T / 2) {}
    // Height of the cap where its radius is r (r < W / 2).
    double CapHeight(double r) const { return R - std::sqrt(R * R - r * r); }
    // Height on the taper where its radius is r (W / 2 <= r < B / 2).
    double TaperHeight(double r) const { return T + D * (r - W / 2) / ((B - W) / 2); }
};

// Relies on the four shape numbers being consecutive.
bool KnownShape(const tagGRAVEKNIFEPARA& k) {
    return k.nKnifeShape >= kKnifeCone && k.nKnifeShape <= kKnifeRoundTaper;
}

// The height the knife cuts with: above it the groove keeps its top width.
double CuttingHeight(const tagGRAVEKNIFEPARA& k) {
    switch (k.nKnifeShape) {
    case kKnifeCone:
        // With a 45 degree half angle and W = 6 the cone cuts 3 high; a flat tip of 2 shortens
        // that to 2.
        return k.dKnifeWidth / (2 * TanA(k));
    case kKnifeFlatCone:
        return (k.dKnifeWidth - k.dKnifeBottom) / (2 * TanA(k));
    case kKnifeStraight:
        return k.dKnifeAngle;
    default: {
        const RoundTaper s(k);
        return s.T + s.D;
    }
    }
}

// The groove width w(h) of the knife cut to depth h.
double GetGrooveWidth(const tagGRAVEKNIFEPARA& k, double h) {
    ASSERT(KnownShape(k));
    const double W = k.dKnifeWidth;
    switch (k.nKnifeShape) {
    case kKnifeCone: {
        const double t = TanA(k);
        // Below the cutting height the width grows by 2 tan A per unit of depth. At 45 degrees and
        // W = 6, depth 2 gives 4 and depth 5 gives the full 6.
        return W / (2 * t) > h ? 2 * h * t : W;
    }
    case kKnifeFlatCone: {
        const double t = TanA(k), B = k.dKnifeBottom;
        return (W - B) / (2 * t) > h ? 2 * h * t + B : W;
    }
    case kKnifeStraight:
        return W;
    case kKnifeRoundTaper: {
        const RoundTaper s(k);
        if (h >= s.T + s.D) return s.B;
        // Linear from W at height T to B at T + D. It is the inverse of TaperHeight, with r as
        // half the width.
        if (h >= s.T) return s.W + (s.B - s.W) * (h - s.T) / s.D;
        // At or above the tip the cap has no width (the root would be of a negative number).
        if (!(h > 0)) return 0;
        // Chord of a circle of radius R at height h. At h = T it equals W, so the width has no
        // jump where the taper begins.
        return 2 * std::sqrt(h * (2 * s.R - h));
    }
    default:
        return 0;
    }
}

} // namespace

double GetTopWidthByHeight(tagGRAVEKNIFEPARA& knife, double h) {
    // A negative depth makes the cone formula negative; half the full width is returned then.
    const double w = GetGrooveWidth(knife, h);
    return w < 0 ? knife.dKnifeWidth / 2 : w / 2;
}

double GetBottomWidth(tagGRAVEKNIFEPARA& knife, double h) {
    double w;
    switch (knife.nKnifeShape) {
    case kKnifeFlatCone:
        w = knife.dKnifeBottom;
        break;
    case kKnifeStraight:
        w = knife.dKnifeWidth;
        break;
    // The cone and the round taper have no fixed tip width, so theirs is the groove width at h.
    default:
        w = GetGrooveWidth(knife, h);
        break;
    }
    return w >= 0.00001 ? w : 0.1;
}

// For the cones and the round taper this inverts the groove width, with r as half of it, and holds
// at the cutting height for larger radii. For a flat cone with B = 2, W = 6 and 45 degrees, r = 2
// gives 1, where the groove is 4 wide.
double ChangeWidthToHeight(tagGRAVEKNIFEPARA& knife, double r) {
    ASSERT(KnownShape(knife));
    const double W = knife.dKnifeWidth;
    switch (knife.nKnifeShape) {
    case kKnifeCone:
        return std::min(r, W / 2) / TanA(knife);
    case kKnifeFlatCone: {
        const double B = knife.dKnifeBottom, t = TanA(knife);
        if (r >= W / 2) return (W - B) / (2 * t);
        if (r < B / 2) return 0;
        return (r - B / 2) / t;
    }
    case kKnifeStraight:
        return r < W - 0.00001 ? 0 : W;
    case kKnifeRoundTaper: {
        const RoundTaper s(knife);
        if (r < s.W / 2) return s.CapHeight(r);
        if (r < s.B / 2) return s.TaperHeight(r);
        return s.T + s.D;
    }
    default:
        return 0;
    }
}

double GetSuitableHeightbyWidth(tagGRAVEKNIFEPARA& knife, double r, double limit, double allowance) {
    ASSERT(KnownShape(knife));
    // Repeats the assertion for builds without it, since CuttingHeight treats an unknown shape as
    // the round taper.
    if (!KnownShape(knife)) return 0;
    const double G = CuttingHeight(knife);
    const double W = knife.dKnifeWidth;
    double h;
    switch (knife.nKnifeShape) {
    case kKnifeCone:
        // The allowance deepens the cut only while the flank still widens the groove; from full
        // width on, the cutting height is used as it is.
        h = 2 * r >= W ? G : r / TanA(knife) + allowance;
        break;
    case kKnifeFlatCone:
        h = 2 * r >= W ? G : (r - knife.dKnifeBottom / 2) / TanA(knife) + allowance;
        break;
    case kKnifeStraight:
        h = limit;
        break;
    default: {
        const RoundTaper s(knife);
        if (2 * r >= s.B)
            h = G;
        else if (2 * r >= s.W)
            h = s.TaperHeight(r) + allowance;
        else
            h = s.CapHeight(r) + allowance;
        break;
    }
    }
    // Both caps come after the allowance, so it cannot push the depth past the limit or the
    // cutting height.
    if (h > limit) h = limit;
    if (h > G) h = G;
    return h;
}

double CGraveManager::GetMinKnifeWidth(tagGRAVEKNIFEPARA& knife) {
    ASSERT(KnownShape(knife));
    switch (knife.nKnifeShape) {
    case kKnifeFlatCone:
        return knife.dKnifeBottom;
    case kKnifeStraight:
        return knife.dKnifeWidth;
    // The pointed and rounded tips have no width of their own, so a small nonzero value stands for
    // it.
    default:
        return 0.1;
    }
}

double CGraveManager::GetSuitableAddDist(tagGRAVEKNIFEPARA& knife, tagGRAVEKNIFESTYLE& style) {
    const double h = style.GetGraveDepth();
    // With both options set the distance follows the tip instead of the groove at full depth: half
    // the flat width for the flat cone, 0.01 for the cone and the round taper.
    const bool fine = style.GetBWValue() != 0 && style.GetPathOption() != 0;
    double d;
    switch (knife.nKnifeShape) {
    case kKnifeFlatCone:
        d = fine ? knife.dKnifeBottom / 2 : GetGrooveWidth(knife, h);
        break;
    case kKnifeStraight:
        d = knife.dKnifeWidth;
        break;
    default:
        d = fine ? 0.01 : GetGrooveWidth(knife, h);
        break;
    }
    // The form of the test also sends a NaN to 0.01.
    return d >= 0.00001 ? d : 0.01;
}
