// Engraving job output of the manager that is still to come: the laser job writes nothing yet
// (the machine and text jobs are in gravedevice.cpp and gravetext.cpp).
#include "drawbook/output/gravemanager.h"

void CGraveManager::WriteGraveToLaserFile(CFile&, CMatric*, tagCUTTERPARA&, CWordArray&, int) {}
