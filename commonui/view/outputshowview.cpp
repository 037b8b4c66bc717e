/*
 * Gives the output view the run-time class that creates it dynamically.
 */
#include "commonui/view/outputshowview.h"

IMPLEMENT_DYNCREATE(COutputShowView, CShowView)
