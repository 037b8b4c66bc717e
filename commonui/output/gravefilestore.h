// The catalogue of engraving output configurations, "grvfile.cfg" in the language folder:
// int32 count at 0, int32 active configuration id at 4, then the 1220-byte tagGRAVEFILEPARA
// records from 8. A configuration's id is its position, stored in the record (+32) whenever the
// record is written.
//
// Each function opens the file afresh. A missing or unreadable file gives an empty list, id 0 and
// leaves the caller's record unchanged; only AddConfigPara makes the file. A count that does not
// fit the file's length counts only the records that lie whole in the file.
#pragma once

#include "drawbook/output/gravefilepara.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"

// Language folder\grvfile.cfg; 1.
int GetNewGrave2FileConfigFile(CString& name);

// The active id; 0 when the file cannot be read.
int GetActiveCfgID();
// Stores the active id; 1, or 0 when the file cannot be opened (or lacks its header).
int SetActiveCfgID(int id);

// Appends each maker name not yet in names (exact comparison), in file order; the size of names,
// or 0 when the file cannot be opened.
int GetAllCfgMakerName(CStringArray& names);
// Append the name and stored id of every record, of the own records, of one maker's records
// (exact comparison); the size of names, or 0 when the file cannot be opened.
int GetAllConfigName(CStringArray& names, CWordArray& ids);
int GetUserConfigName(CStringArray& names, CWordArray& ids);
int GetPartConfigName(const CString& maker, CStringArray& names, CWordArray& ids);

// Reads record id (the first for a negative id) when the file holds it whole, also past the
// count; otherwise para stays as it was.
void GetConfigPara(int id, tagGRAVEFILEPARA& para);
// Writes para at record id's place (the first for a negative id) with its id set to that place.
// A place past the count is written without changing the count; a place that would leave a gap
// after the file's end, or an id beyond 16 bits, is refused.
void SetConfigPara(int id, tagGRAVEFILEPARA& para);
// Appends para as the new last record, the operator's own and the active one: its id becomes the
// old count and its own flag 1. A missing file is made.
void AddConfigPara(tagGRAVEFILEPARA& para);
