// Laser sweep and cut-path records, and the drawing's laser part colour fill.
#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravemanager.h"

void CGraveManager::PrepareLaserPathData(CWnd*, int, CRingArray&, tagGRAVEKNIFESTYLE&) {}

void CDrawBook::LaserPartColorFill(CArray<tagGRAVEKNIFESTYLE, tagGRAVEKNIFESTYLE>&, int) {}
