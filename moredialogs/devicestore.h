// The store of output ports and device models: the port file "cutport.cfg", the cutter file
// "cutter.cfg" and the device files "sawer.cfg", "laser.cfg", "grave.cfg" and "drawdev.cfg", all
// in the language folder. Each function opens its file, works and closes it; no function shows a
// message. Records are the memory images of devicerecords.h.
//
// Port file: 60 reserved bytes, int32 active port id at 60, then one 32-byte tagCOMMPARA per
// slot from 64 to the end of the file. A port's id is its slot; a slot whose in-use flag is 0 is
// free and is reused by the next add.
//
// Cutter and device files: 60 reserved bytes; int32 at 60 the active port entry (device files);
// at 64 four 16-byte port slots (device files); int32 count at 128; int32 active device at 132;
// from 136 the 274-byte tagCUTTERPARA records. A device's id is its position.
//
// A record that lies beyond the end of a short file counts as missing: readers then leave the
// caller's record as it was. Setters refuse ids outside the records in the file.
#pragma once

#include "moredialogs/devicerecords.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"

// Ids of the port list with this bit set are print-spooler ports, not slots of the port file.
constexpr int kSpoolerPortId = 0x8000;

// --- File names (each returns 1) ---
int GetCutterPortConfigFile(CString& name);
int GetCutterConfigFile(CString& name);
int GetSawConfigFile(CString& name);
int GetLaserConfigFile(CString& name);
int GetGraveConfigFile(CString& name);
int GetDrawDevConfigFile(CString& name);

// --- Port file ---

// The active port id; 0 when the file cannot be read.
int GetActiveComID();
// Stores the active port id (nothing when the file cannot be opened for writing).
void SetActiveComID(int id);
// Reads the record of slot id. Spooler ids (bit 15), negative ids, slots beyond the file and a
// missing file leave the record unchanged.
void GetCommPara(int id, tagCOMMPARA& para);
// Sets the in-use flag to 1 and writes the record into slot id. Spooler ids, negative ids and
// ids at or beyond the slots of the file are refused (nothing written).
void SetCommPara(int id, tagCOMMPARA& para);
// The same; 1, or 0 when refused or the file cannot be opened.
int ChangeCommPara(int id, tagCOMMPARA& para);
// Clears the in-use flag of slot id (the rest of the record stays); 1, or 0 as above.
int RemoveCommPara(int id);
// Writes the record with its in-use flag set into the first free slot, or after the last slot;
// a missing file is made first. 1, or 0 when the file can be neither opened nor made (or the
// slots would pass the ids of the port list).
int AddNewCommPara(tagCOMMPARA& para);
// The port list of the output dialogs: the live slots (COM and LPT only when the port can be
// opened now), then the spooler's local ports whose names contain none of "COM", "LPT" and
// "FILE" as USB ports with ids 0x8000 + n, sorted by kind and, for COM and LPT, port number.
// Appends to both lists and returns the number of names; 0 (nothing added) when the port file
// cannot be opened for reading and writing.
int GetAllCommPortNameID(CStringArray& names, CWordArray& ids);

// --- Cutter file (never created here) ---

int GetActiveCutterID();
void SetActiveCutterID(int id);
// Appends each maker name of the file, in file order, that is not empty and not yet in names;
// returns the size of names (0 without a file).
int GetAllMakerName(CStringArray& names);
// Model names and stored indexes of all records; returns the record count.
int GetAllCutterName(CStringArray& names, CWordArray& ids);
// The same for user devices (non-zero user flag); returns the number appended.
int GetUserCutterName(CStringArray& names, CWordArray& ids);
// The same for one maker (bytes compared); ids are the records' positions.
int GetPartCutterName(const CString& maker, CStringArray& names, CWordArray& ids);
// Reads record id (the first when id is negative), then puts the X resolution in place of a Y
// or Z resolution below 1.
void GetCutterPara(int id, tagCUTTERPARA& para);
// Writes id into the record's index and the record at position id; ids outside the records are
// refused.
void SetCutterPara(int id, tagCUTTERPARA& para);
// Appends the record with its index set to the count, and raises the count.
void AddCutterPara(tagCUTTERPARA& para);

// --- Device files (the last argument is the file's full name) ---

int GetGraveActiveComID(const CString& file);
void SetGraveActiveComID(int id, const CString& file);
// The port entry id (ids outside 0..3 mean 0): 16 bytes per entry, so a record keeps its first
// 16 bytes there and reads back with a zero name.
void GetGraveCommPara(int id, tagCOMMPARA& para, const CString& file);
void SetGraveCommPara(int id, tagCOMMPARA& para, const CString& file);
int GetActiveGraveID(const CString& file);
void SetActiveGraveID(int id, const CString& file);
// Each maker name not yet in names, in file order, the empty name included; returns the size.
int GetAllGraveMakerName(CStringArray& names, const CString& file);
// Model names and stored indexes of all records; returns the record count.
int GetAllGraveName(CStringArray& names, CWordArray& ids, const CString& file);
// Empties both lists, then lists the user devices whose index is not negative; returns the size.
int GetUserEngraverName(CStringArray& names, CWordArray& ids, const CString& file);
// The records of one maker whose index is not negative; the maker "Torvik" also takes the
// records of "MIMAKI". Returns the number appended.
int GetPartGraveName(const CString& maker, CStringArray& names, CWordArray& ids, const CString& file);
// Reads record id (the first when id is negative), resolutions as stored.
void GetGravePara(int id, tagCUTTERPARA& para, const CString& file);
void SetGravePara(int id, tagCUTTERPARA& para, const CString& file);
// Appends the record (index = count, count + 1); a missing file is made first.
void AddGravePara(tagCUTTERPARA& para, const CString& file);
