/*
 * Defines the start-up hook with an empty body; calling it changes nothing.
 */
#include "imagekit/startup.h"

void InitImageKitDLL() {}
