// Helpers on engraving records.
#include "drawbook/model/gravehelpers.h"

#include "imagekit/dibinfo.h"

int IsSweepPath(int kind) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 21:
        return 1;
    default:
        return 0;
    }
}

int GetSweepAngle(int kind) {
    switch (kind) {
    case 1:
        return 90;
    case 2:
        return 45;
    case 3:
        return 135;
    default:
        return 0;
    }
}

CDRect GetOutRect(tagGRAVEDATA* data) {
    if (!data) return CDRect();
    // A record with a picture answers with its stored rectangle; its points and rings are not
    // consulted.
    if (data->hBWImage) return data->rcEle;
    const INT_PTR n = data->arrPoint.GetSize();
    if (n == 0) return data->ringPath.GetOutRect();
    const C3DDPoint& first = data->arrPoint[0];
    // The extent starts from the first point and not from an empty rectangle, which would pull 0,0
    // into it. Points (5,5) and (8,3) give left 5, top 3, right 8, bottom 5.
    CDRect rect(first.x, first.y, first.x, first.y);
    for (INT_PTR k = 1; k < n; ++k) {
        const C3DDPoint& p = data->arrPoint[k];
        if (p.x < rect.left) rect.left = p.x;
        if (p.x > rect.right) rect.right = p.x;
        if (p.y < rect.top) rect.top = p.y;
        if (p.y > rect.bottom) rect.bottom = p.y;
    }
    return rect;
}

void MoveGraveData(tagGRAVEDATA* data, double dx, double dy) {
    if (!data) return;
    // Points take precedence over rings, as in GetOutRect: a record that has points keeps its
    // rings and lead figures where they are.
    if (data->arrPoint.GetSize() > 0) {
        for (INT_PTR k = 0; k < data->arrPoint.GetSize(); ++k) {
            data->arrPoint[k].x += dx;
            data->arrPoint[k].y += dy;
        }
    } else {
        data->ringPath.MoveGraph(dx, dy, 0);
        data->arrLeadIn.MoveGraph(dx, dy);
        data->arrLeadOut.MoveGraph(dx, dy);
    }
    // The rectangle moves in either case, since GetOutRect returns it for a record with a picture.
    data->rcEle.OffsetRect(dx, dy);
}

void GetMinMaxHeight(tagGRAVEDATA* data, double& low, double& high) {
    // Both ends start at 0, so low never ends above 0 and high never below it, even when the
    // points all lie on one side.
    low = high = 0;
    if (!data) return;
    if (data->arrPoint.GetSize() == 0) {
        high = data->dDepth;
        return;
    }
    // arrPoint holds the paths end to end and arrPointCount the length of each; at is the index of
    // the current path's first point. Counts 3 and 2 over five points examine indices 1, 2 and 4.
    // The checks against total stop the walk when the counts add up to more than the points
    // present.
    INT_PTR at = 0;
    const INT_PTR total = data->arrPoint.GetSize();
    for (INT_PTR path = 0; path < data->arrPointCount.GetSize() && at < total; ++path) {
        const INT_PTR k = INT_PTR(data->arrPointCount[path]);
        for (INT_PTR i = 1; i < k && at + i < total; ++i) {
            const double z = data->arrPoint[at + i].z;
            if (z < low) low = z;
            if (z > high) high = z;
        }
        at += k;
    }
}

void CopyGraveData(tagGRAVEDATA* to, tagGRAVEDATA* from) {
    if (!to || !from) return;
    to->nPartFill = from->nPartFill;
    to->nGraveType = from->nGraveType;
    to->bEdited = from->bEdited;
    to->style = from->style;
    // The old picture is freed before from's is copied, so to and from must be different records.
    if (to->hBWImage) GlobalFree(to->hBWImage);
    to->hBWImage = from->hBWImage ? CopyHandle(from->hBWImage) : nullptr;
    to->rcEle = from->rcEle;
    to->arrPoint.RemoveAll();
    for (INT_PTR k = 0; k < from->arrPoint.GetSize(); ++k)
        to->arrPoint.Add(from->arrPoint[k]);
    to->arrPointCount.Copy(from->arrPointCount);
    // The rings go in through Add with no clearing before it, unlike the points, so to is expected
    // to arrive without rings.
    to->ringPath.Add(from->ringPath);
    to->arrRingProp.Copy(from->arrRingProp);
    to->arrPassKey.Copy(from->arrPassKey);
    to->arrSurface.Copy(from->arrSurface);
    to->arrSurfacePoint.Copy(from->arrSurfacePoint);
    to->dDepth = from->dDepth;
    to->nOutputKind = from->nOutputKind;
    to->bLayered = from->bLayered;
    to->dLayerDepth = from->dLayerDepth;
    to->dFeedSpeed = from->dFeedSpeed;
}
