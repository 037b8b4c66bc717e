// Engraving job output of the manager. The writers of the machine, laser and text jobs and the
// view of engraving results come with the job writers; these entries keep the drawing's output
// order callable and write nothing yet.
#include "drawbook/output/gravemanager.h"

void CGraveManager::WriteGraveToMachineFile(CFile&, CMatric*, tagCUTTERPARA&, CWordArray&, int) {}

void CGraveManager::WriteGraveTXTFile(CFile&, CWordArray&, tagGRAVEFILEPARA&, CMatric&, int) {}

void CGraveManager::DrawSingleEle(CDC*, CDrawOutput*, CDRect&, int, CMatric*) {}
