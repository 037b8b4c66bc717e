// Image records: the picture kept for scanning, and the picture carved as a relief.
#include "drawbook/output/gravemanager.h"

void CGraveManager::PrepareImageGraveData(CWnd*, HDIB, int, tagGRAVEKNIFESTYLE&, tagGRAVEKNIFEPARA&) {}

void CGraveManager::PrepareImageMachineData(CWnd*, int, tagGRAVEKNIFESTYLE&, tagGRAVEKNIFEPARA&,
                                            tagGRAVEKNIFEPARA&) {}
