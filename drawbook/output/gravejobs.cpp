// Engraving job output of the manager that is still to come: the laser job and the view of
// engraving results write and draw nothing yet (the machine and text jobs are in gravedevice.cpp
// and gravetext.cpp).
#include "drawbook/output/gravemanager.h"

void CGraveManager::WriteGraveToLaserFile(CFile&, CMatric*, tagCUTTERPARA&, CWordArray&, int) {}

void CGraveManager::DrawSingleEle(CDC*, CDrawOutput*, CDRect&, int, CMatric*) {}
