// The pen job: the pen records of the elements as one tile job file, in horizontal bands.
#include "drawbook/output/gravemanager.h"

void CGraveManager::DrawCutOut(CWnd*, CStringArray&, CWordArray&, int, CDRect&, int, int, int, tagCUTTERPARA&,
                               tagCOMMPARA&) {}
