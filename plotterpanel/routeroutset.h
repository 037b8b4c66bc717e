// "routeroutset.cfg" in the program folder: the six router output pages' records in page order
// (96 bytes). Opened once before the sheet; written from its start after OK (bytes past the
// records stay); left untouched on Cancel.
#pragma once

#include "platform/base/file.h"
#include "plotterpanel/pagetoolset.h"
#include "plotterpanel/routeroutpages.h"

struct RouterOutPages {
    CPageOutBase& base;
    CPageSpeedSet& speed;
    CPageToolSet& tool;
    CPageUseRoateAxis& rotary;
    CPageMultiCopy& copies;
    CPageEndPos& end;
};

constexpr int kRouterOutSetSize = 96;

// GetUserCfgFileName("routeroutset.cfg").
CString RouterOutSetPath();
// Opens the file for reading and writing and lets each page read its record; when it does not
// open, creates it empty and the pages keep their values. True when the file is open afterwards.
bool OpenRouterOutSet(CFile& file, RouterOutPages& pages);
// The pages' records, from the file's start, in one write.
void SaveRouterOutSet(CFile& file, RouterOutPages& pages);
