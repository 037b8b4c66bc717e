/*
 * Start-up entry point with an empty body; calling it changes nothing.
 */
#include "ringcore/model/startup.h"

void InitRingCoreDLL() {}
