// Pen paths of an element: outlines and fills as pen strokes, in bands.
#include "drawbook/model/drawbook.h"

void CDrawBook::CalcDrawPath(int, CDRect&, CRingArray&, int, int, int, float, int, float, float, int) {}
void CDrawBook::CalcDrawPathOnlyDraw(tagGRAVEDATA*, CRingArray&, int, float, CDRect) {}
void CDrawBook::CalcDrawPathSimpleFill(tagGRAVEDATA*, int, CRingArray&, int, float, CDRect, float, float) {}
void CDrawBook::CalcDrawPathConnect(tagGRAVEDATA*, int, CRingArray&, int, float, CDRect, float, float) {}
