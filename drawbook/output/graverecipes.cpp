// The recipes of the engraving kinds: for one region (or a whole ring set) and the records made
// for it, which offsets are taken, which knife widths and line steps apply, and which result
// builder or engine fills which record. Nothing is created or stored here.
//
// "Offset by d" below is GetBorderData, which moves each region into itself by d / 2.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/knifegeometry.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/regionpath.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/carve3d/singlepath.h"
#include "ringcore/carve3d/vbitentry.h"
#include "ringcore/engrave/curveprofile.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringdepth.h"

namespace {

// Two figures of one knife that the recipes combine: step / 2 + width is the offset in front of a
// fill, width alone the one in front of an outline. Both stay 0 for an output kind other than 1
// and 2.
struct CutStep {
    double width = 0;
    double step = 0;
};

// Cut width and line step of a knife for the style: engravers from the knife (the step is the
// tip width less the overlap), lasers from the style's line width and spacing.
CutStep KnifeCut(tagGRAVEKNIFEPARA& knife, tagGRAVEKNIFESTYLE& style) {
    CutStep c;
    switch (style.GetOutputKind()) {
    case 1:
        c.width = CGraveManager::GetSuitableAddDist(knife, style);
        c.step = GetBottomWidth(knife, style.GetGraveDepth()) * (1 - style.GetLineSpace());
        break;
    case 2:
        c.width = style.GetOverlap();
        // For lasers the same field is the distance between lines itself, so it is taken unscaled.
        c.step = style.GetLineSpace();
        break;
    default:
        break;
    }
    return c;
}

// The outline width alone: the knife's for engravers, the laser line width for lasers.
double OutlineWidth(tagGRAVEKNIFEPARA& knife, tagGRAVEKNIFESTYLE& style) {
    return style.GetOutputKind() == 2 ? style.GetOverlap() : KnifeCut(knife, style).width;
}

// Degrees, indexed by the second kind, for the direct GetNew2DResult call of kind 6. An index must
// be checked to lie in 0 to 3 first; the other fills pass the kind and leave the angle to
// Get2DResult.
const double kFillAngles[4] = {0, 90, 45, 135};

} // namespace

// Called once per region or once for a whole set, with the same records each time, so recipes
// append and must not disturb what earlier calls left. rings and style belong to the caller and
// are changed: rings may be flattened or reordered, and a laser option set here stays set for the
// regions that follow. region is the pass key of the new paths, and the drill recipes advance it.
void CGraveManager::PrepareLastGraveData(CWnd* wnd, CRingArray& rings, int& region, tagGRAVEKNIFESTYLE& style,
                                         tagGRAVEKNIFEPARA& knife1, tagGRAVEKNIFEPARA& knife2,
                                         tagGRAVEDATA* record1, tagGRAVEDATA* record2, double base) {
    // No rings, no path (the drill point would otherwise go to the empty box's corner).
    if (rings.GetRingNumbers() == 0) return;
    const int kind = style.GetGraveType();
    const int second = style.GetSecondType();
    const int output = style.GetOutputKind();
    const double depth = style.GetGraveDepth();
    const double join = double(style.GetJoinDistance());
    const CutStep c1 = KnifeCut(knife1, style);

    // Handed to GetBorderData and GetRingResult: 1 while the rings keep their curves, 0 once they
    // are polylines.
    int curve = 1;
    // Only the value 1 flattens. Kinds 6, 26 and 28 read the same field for purposes of their own,
    // so with 1 they also work on flattened rings.
    if (style.GetFlattenCurves() == 1) {
        curve = 0;
        CRingArray lines;
        CFigureArray figures;
        CArray<CDPoint, CDPoint> points;
        for (int i = 0; i < rings.GetRingNumbers(); ++i) {
            rings.GetRing(figures, i);
            points.RemoveAll();
            GetLinePointArray(points, figures, 0.001, 1);
            lines.AddNewRing(points);
        }
        rings.RemoveAll();
        rings.Add(lines);
    }

    CRingArray work;
    auto offset = [&](CRingArray& out, CRingArray& in, double d, int mode) {
        GetBorderData(wnd, out, in, d, mode, curve);
    };
    // Adds a further offset of the original rings to a set without clearing it. Two offsets of one
    // shape in one set bound the band between them.
    auto addOffset = [&](CRingArray& to, double d) {
        CRingArray more;
        offset(more, rings, d, 0);
        to.Add(more);
    };
    auto copy = [&](CRingArray& to) {
        to.RemoveAll();
        to.Add(rings);
    };
    // Inside-out ring order into a record, with the nesting word of each ring.
    auto orderInto = [&](tagGRAVEDATA* data, CRingArray& set) {
        // The extra entry keeps parent.data() a usable pointer for a set without rings.
        // GetPropInOut compares every pair of rings, so the cost grows with the square of the set.
        const int n = set.GetRingNumbers();
        CWordArray props;
        std::vector<int> parent(size_t(n) + 1, -1);
        GetPropInOut(set, props, parent.data());
        SortRingIntoOut(data->ringPath, set, data->arrPassKey, region, props, parent.data());
        for (INT_PTR k = 0; k < props.GetSize(); ++k)
            data->arrRingProp.Add(props[k]);
    };
    // Sets the record's depth along with the paths, so all regions filling one record must use the
    // same z. Get2DResult reorders the set in place; its ring order cannot be relied on
    // afterwards.
    auto fill2D = [&](tagGRAVEDATA* data, CRingArray& set, int fillKind, const CutStep& c, double z) {
        data->dDepth = z;
        Get2DResult(data->arrPoint, data->arrPointCount, set, data->arrPassKey, region, fillKind, c.width,
                    c.step, z, join);
    };
    // Takes no region and no height: the laser fill writes pass key 1 and z = 0 for all its lines.
    auto laser2D = [&](tagGRAVEDATA* data, CRingArray& set, int fillStyle, int option, double width,
                       double step) {
        GetLaser2DResult(wnd, data->arrPoint, data->arrPointCount, set, data->arrPassKey, fillStyle, option,
                         width, step);
    };

    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3: {
        if (!record1) return;
        if (second == 6) style.SetLaserOption(1);
        // An offset by d moves the outline by d / 2, so width 4 and step 2 give d = 5 and lines
        // that start 2.5 inside the shape. With both options off the fill runs right up to the
        // rings.
        if (style.GetPathOption() != 0 || style.GetLaserOption() != 0)
            offset(work, rings, c1.step / 2 + c1.width, 0);
        else
            copy(work);
        if (output == 1)
            fill2D(record1, work, kind, c1, depth + base);
        else
            laser2D(record1, work, kind, style.GetLayer(), c1.width, c1.step);
        if (!record2) return;
        if (second >= 0 && second <= 3) {
            // The band between the shapes' offset and the second knife's offset.
            const CutStep c2 = KnifeCut(knife2, style);
            // work still holds knife 1's offset, and adding knife 2's leaves the band knife 1
            // could not reach. With 2.5 from knife 1 and width 1, step 0.5 for knife 2 (d = 1.25),
            // the band lies between 0.625 and 2.5 inside the outline. Without the laser option
            // knife 2 fills the whole shape.
            if (style.GetLaserOption() != 0)
                addOffset(work, c2.step / 2 + c2.width);
            else
                copy(work);
            if (output != 1) {
                laser2D(record2, work, second, style.GetLayer(), c2.width, c2.step);
                return;
            }
            fill2D(record2, work, second, c2, depth + base);
            // One contour path along each ring of the second knife's offset.
            CRingArray contour;
            // Offset by the width alone, so the tool centre runs half a cut inside the outline and
            // the cut's edge lands on it: width 1 gives a path 0.5 inside, just outside the first
            // fill line.
            offset(contour, rings, c2.width, 0);
            CFigureArray figures;
            CArray<CDPoint, CDPoint> points;
            for (int i = 0; i < contour.GetRingNumbers(); ++i) {
                contour.GetRing(figures, i);
                points.RemoveAll();
                GetLinePointArray(points, figures, 0.01, 0);
                // A ring without points must add neither a count nor a key, as both lists hold one
                // entry per path and are read by path index.
                if (points.GetSize() == 0) continue;
                for (INT_PTR k = 0; k < points.GetSize(); ++k)
                    record2->arrPoint.Add(C3DDPoint(points[k].x, points[k].y, depth + base));
                record2->arrPointCount.Add(DWORD(points.GetSize()));
                record2->arrPassKey.Add(WORD(region));
            }
        } else if (second == 5) {
            // Taken from the knife directly, whatever the output kind, unlike KnifeCut. As above,
            // the added offset turns work into the band left by knife 1, which is then cleared in
            // rings instead of lines.
            CutStep c2;
            c2.width = GetSuitableAddDist(knife2, style);
            c2.step = GetBottomWidth(knife2, depth) * (1 - style.GetLineSpace());
            addOffset(work, c2.step / 2 + c2.width);
            style.SetLaserOption(1);
            CRingArray paths;
            GetRingResult(wnd, paths, work, record2->arrPassKey, c2.width, c2.step, curve);
            record2->ringPath.Add(paths);
        } else if (second == 4) {
            // An outline needs no band, so knife 1's set is dropped and the rings are offset by
            // knife 2's own width.
            const double w2 = OutlineWidth(knife2, style);
            work.RemoveAll();
            if (style.GetLaserOption() != 0)
                offset(work, rings, w2, 0);
            else
                copy(work);
            orderInto(record2, work);
        }
        return;
    }
    case 8: {
        if (!record1) return;
        const double w1 = OutlineWidth(knife1, style);
        // Layer 1 keeps the rings where they are, because the edge carving allows for the knife
        // itself. Otherwise the set includes the outer frame that PrepareGraveData adds under the
        // same laser option.
        if (style.GetLayer() != 1 && style.GetLaserOption() != 0)
            offset(work, rings, w1, 1);
        else
            copy(work);
        if (style.GetLayer() == 1)
            Get3DEdgeResult(wnd, record1->arrPoint, record1->arrPointCount, work, record1->arrPassKey, region,
                            record1->arrSurface, record1->arrSurfacePoint, knife1, depth,
                            style.GetAuxDistance(), 1);
        else
            orderInto(record1, work);
        // Reads rings and not work, so the offset made for knife 1 does not shift this fill.
        if (second == 25 && record2)
            laser2D(record2, rings, 25, 3, style.GetAuxDistance(), style.GetLineSpace());
        return;
    }
    case 4: {
        if (!record1) return;
        const double w1 = OutlineWidth(knife1, style);
        if (style.GetLayer() != 1 && style.GetLaserOption() != 0)
            offset(work, rings, w1, 0);
        else
            copy(work);
        if (style.GetLayer() == 1)
            Get3DEdgeResult(wnd, record1->arrPoint, record1->arrPointCount, work, record1->arrPassKey, region,
                            record1->arrSurface, record1->arrSurfacePoint, knife1, depth,
                            style.GetAuxDistance(), 0);
        else
            orderInto(record1, work);
        if (!record2) return;
        if (second == 4) {
            const double w2 = OutlineWidth(knife2, style);
            // Widths that agree within 0.00001 share the set already made for knife 1. Otherwise
            // the offset starts again from rings, since offsetting work would add the two
            // distances.
            if (std::fabs(w2 - w1) > 0.00001) {
                if (style.GetLaserOption() != 0)
                    offset(work, rings, w2, 0);
                else
                    copy(work);
            }
            orderInto(record2, work);
        } else if (second >= 0 && second <= 3) {
            const CutStep c2 = KnifeCut(knife2, style);
            work.RemoveAll();
            if (style.GetPathOption() != 0) offset(work, rings, c2.step / 2, 0);
            if (style.GetLaserOption() != 0)
                offset(work, rings, c2.step / 2 + c2.width, 0);
            else
                work.Add(rings);
            fill2D(record2, work, second, c2, depth + base);
        } else if (second == 25) {
            laser2D(record2, work, 25, 3, style.GetAuxDistance(), style.GetLineSpace());
        }
        return;
    }
    case 26: {
        if (!record1) return;
        Get3DSinglePath(wnd, record1->arrPoint, record1->arrPointCount, record1->arrPassKey, rings,
                        style.GetAuxDistance(), style.GetLaserOption());
        const bool flat = style.GetFlattenCurves() != 0;
        // Runs over earlier regions' points too, which is harmless because limiting or setting to
        // the same depth twice changes nothing. With depth 2 a point at 3 becomes 2; a point at 1
        // stays when flat is set and becomes 2 when it is not.
        for (INT_PTR k = 0; k < record1->arrPoint.GetSize(); ++k) {
            double& z = record1->arrPoint[k].z;
            z = flat ? std::min(z, depth) : depth;
        }
        return;
    }
    case 29: {
        if (!record1) return;
        // Points before this index already hold final heights. Looking those up in the profile
        // again would take a height for a width.
        const INT_PTR first = record1->arrPoint.GetSize();
        const double w = GetMinKnifeWidth(knife1) * (1 - style.GetLineSpace());
        Get3DRingPath(wnd, record1->arrPoint, record1->arrPointCount, record1->arrPassKey, rings,
                      style.GetLayer(), style.GetAuxDistance() + style.GetLaserExtent(), w);
        CArray<CDPoint, CDPoint> profile;
        profile.SetSize(0, 1024);
        CDPoint pass;
        GetCurvePassPoint(profile, pass, depth, style.GetAuxDistance(), style.GetRoundRadius(),
                          style.GetOverlap(), 0.01);
        if (profile.GetSize() == 0) return;
        // The ring path was asked to reach the auxiliary distance plus the laser extent, so the
        // profile moves by the same extent: with extent 2, its point at x = 0 is found at 2.
        for (INT_PTR k = 0; k < profile.GetSize(); ++k)
            profile[k].x += style.GetLaserExtent();
        // One profile look-up per run of equal heights.
        double runZ = 0.0;
        // Needed before the loop: a first point with z near 0 does not start a new run and takes
        // this height.
        double runHeight = GetCurveHeightByWidth(profile, runZ);
        for (INT_PTR k = first; k < record1->arrPoint.GetSize(); ++k) {
            double& z = record1->arrPoint[k].z;
            // Compared with the value that opened the run, not with the previous point, so a slow
            // drift still starts a new run once it adds up to 0.00001.
            if (std::fabs(z - runZ) >= 0.00001) {
                runZ = z;
                runHeight = GetCurveHeightByWidth(profile, z);
            }
            z = runHeight;
        }
        return;
    }
    case 28:
        if (!record1) return;
        GetAngularPath(wnd, record1->arrPoint, record1->arrPointCount, record1->arrPassKey, rings, knife1,
                       depth, style.GetRoundRadius(), style.GetOverlap(), style.GetLaserExtent(),
                       style.GetFlattenCurves());
        return;
    case 6: {
        if (!record1) return;
        const double w1 = GetSuitableAddDist(knife1, style);
        const double extent = style.GetLaserExtent();
        double clearing = 0;
        // The same sum as c2.width further down, and the two must stay equal. With widths 6 and 2,
        // tip 4 and extent 0.25 it is 6 - 2 + 3 = 7. The lower limit of 0 covers a second knife
        // narrower than the first.
        if (second >= 0 && second <= 3 && style.GetLaserOption() != 0)
            clearing = std::max(0.0, GetSuitableAddDist(knife2, style) - w1 +
                                         GetBottomWidth(knife2, depth) * (1 - extent));
        CRingArray blank;
        // The loop below adds base, so it must start at this call's points; earlier regions would
        // otherwise be lowered again with each region.
        const INT_PTR first = record1->arrPoint.GetSize();
        // h is the depth the carving reached, which becomes the floor for knife 2. The flatten
        // field acts as the multi-pass switch here and the overlap field as the total depth.
        const double h =
            Get3DResult(wnd, record1->arrPoint, record1->arrPointCount, rings, blank, record1->arrPassKey,
                        region, record1->arrSurface, record1->arrSurfacePoint, style.GetLayer(),
                        style.GetRoundRadius(), knife1, depth, w1 / 2, clearing, style.GetAuxDistance(),
                        style.GetFlattenCurves(), style.GetOverlap(), join);
        for (INT_PTR k = first; k < record1->arrPoint.GetSize(); ++k) {
            double& z = record1->arrPoint[k].z;
            // Depths count downwards, so negative ones lie above the surface. They are limited
            // before base is added, so that no point ends up above base.
            if (join != 0 && z < 0.0) z = 0.0;
            z += base;
        }
        if (blank.GetRingNumbers() == 0 || !record2 || !((second >= 0 && second <= 3) || second == 5)) return;
        // The flat areas the V carving leaves are cleared by knife 2.
        style.SetLaserOption(1);
        CutStep c2;
        c2.step = GetBottomWidth(knife2, depth) * (1 - extent);
        c2.width = GetSuitableAddDist(knife2, style) - w1 + c2.step;
        // With the path option knife 2 clears the whole shape, else only the flat areas in blank.
        if (style.GetPathOption() != 0)
            offset(work, rings, c2.step / 2, 0);
        else
            offset(work, blank, c2.width, 0);
        if (second <= 3) {
            // Filled at the depth the carving reached instead of the style's depth, so that both
            // knives meet at one floor.
            GetNew2DResult(record2->arrPoint, record2->arrPointCount, work, record2->arrPassKey, region,
                           kFillAngles[second], c2.width, c2.step, h + base, 1, join);
        } else {
            CRingArray paths;
            GetRingResult(wnd, paths, work, record2->arrPassKey, c2.width, c2.step, curve);
            record2->ringPath.Add(paths);
        }
        return;
    }
    case 5:
        if (!record1) return;
        GetRingResult(wnd, work, rings, record1->arrPassKey, c1.width, c1.step, curve);
        record1->ringPath.Add(work);
        return;
    case 9:
        if (!record1) return;
        if (style.GetLaserOption() != 0)
            offset(work, rings, c1.step / 2 + c1.width, 0);
        else
            copy(work);
        // The four doubles and the integer are passed on by position, so a swapped pair would
        // compile unnoticed.
        GetSetHoleResult(record1->arrPoint, record1->arrPointCount, work, record1->arrPassKey, region,
                         style.GetLineSpace(), style.GetLaserExtent(), depth, style.GetAuxDistance(),
                         style.GetLayer());
        return;
    case 14:
    case 15:
    case 16: {
        if (!record1) return;
        const double top = GetTopWidthByHeight(knife1, depth);
        const double bottom = GetBottomWidth(knife1, depth);
        const int mode = knife1.nEntryMode;
        const float entryStep = knife1.fEntryStep, entryLift = knife1.fEntryLift;
        if (kind == 14) {
            // One hole at the middle of the box of all rings given; rings inside the outer one add
            // no hole.
            const CDRect box = rings.GetOutRect();
            CDPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            GetDrillPoint(record1->arrPoint, record1->arrPointCount, record1->arrPassKey, region, centre,
                          style.GetLineSpace(), top, bottom, depth, mode, entryStep, entryLift);
        } else if (kind == 15) {
            CFigureArray figures;
            for (int i = 0; i < rings.GetRingNumbers(); ++i) {
                rings.GetRing(figures, i);
                // region goes by reference and rises before each hole. Entering with 1, three
                // holes get keys 2, 3 and 4; the caller then raises it to 5 and the next hole gets
                // 6, so keys stay distinct but have gaps.
                GetDrillContour(record1->arrPoint, record1->arrPointCount, record1->arrPassKey, region,
                                figures, style, style.GetLineSpace(), top, bottom, depth, mode, entryStep,
                                entryLift);
            }
        } else {
            // Moves the area in by half the line space, the value kinds 14 and 15 pass as the hole
            // size: 6 keeps hole centres 3 away from the edge.
            if (style.GetPathOption() != 0)
                offset(work, rings, style.GetLineSpace(), 0);
            else
                copy(work);
            // Replaces the record's paths instead of appending, which works because
            // PrepareGraveData runs kind 16 once over the whole set.
            GetDrillMatrix(record1->arrPoint, record1->arrPointCount, work, record1->arrPassKey, region,
                           style, top, bottom, depth, mode, entryStep, entryLift);
        }
        return;
    }
    case 18:
    case 21: {
        if (!record1 || knife1.nKnifeID < 0) return;
        CutStep c;
        c.width = GetSuitableAddDist(knife1, style);
        c.step = GetBottomWidth(knife1, depth) * (1 - style.GetLineSpace());
        // The path option works the other way round from kinds 0 to 3: when it is set, the width
        // is left out. Width 4 and step 2 move the outline by 2.5 without it and by 0.5 with it.
        offset(work, rings, c.step / 2 + (style.GetPathOption() == 0 ? c.width : 0), 0);
        // Measured from the style's surface height; base plays no part here.
        const double z = style.GetSurfaceHeight() + depth;
        record1->dDepth = z;
        if (kind == 18) {
            // The round radius field serves as the fill angle in degrees, so this kind is not
            // bound to the four fixed directions.
            GetNew2DResult(record1->arrPoint, record1->arrPointCount, work, record1->arrPassKey, region,
                           style.GetRoundRadius(), c.width, c.step, z, style.GetContinuousLines(), join);
        } else {
            GetRingResult(wnd, work, rings, record1->arrPassKey, c.width, c.step, curve);
            record1->ringPath.Add(work);
        }
        return;
    }
    default:
        // Kinds 7, 19, 20, 22, 23 and the others: nothing here.
        return;
    }
}
