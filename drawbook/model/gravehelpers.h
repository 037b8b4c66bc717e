// Helpers on engraving records: the path kinds of engraving styles, the extent, move and height
// range of a record, and the copy of a record for an element copied into another drawing.
#pragma once

#include "drawbook/output/gravedata.h"
#include "geombase/drect.h"

// 1 for the kinds that sweep a region with parallel paths (0, 1, 2, 3, 5 and 21), else 0.
int IsSweepPath(int kind);
// The angle of the sweep in degrees: 90 for kind 1, 45 for 2, 135 for 3, else 0.
int GetSweepAngle(int kind);
// The record's rectangle when it holds a picture, else the extent of its points (x and y) or,
// without points, of its rings; empty for a null record.
CDRect GetOutRect(tagGRAVEDATA* data);
// Moves points (or rings and lead figures) and the rectangle; nothing for a null record.
void MoveGraveData(tagGRAVEDATA* data, double dx, double dy);
// The height range of the paths, counting from 0 and passing over each path's first point;
// without points, 0 and the stored depth.
void GetMinMaxHeight(tagGRAVEDATA* data, double& low, double& high);
// Copies from into the freshly made to (whose knife and element the caller has set); the lead
// figures stay empty and to gets a copy of from's picture, which it owns.
void CopyGraveData(tagGRAVEDATA* to, tagGRAVEDATA* from);
