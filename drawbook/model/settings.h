// The suite's folders and settings files, and the INI helpers every program and library uses.
//
// Program folder: the folder of the running program (its module name cut before the last '\').
// Resource path: the language's folder name under the program folder (GetResPath).
// Language folder: program folder, '\', resource path.
//
// The main settings file "quorel6.ini" and the dialog settings file "dialog.ini" lie in the
// language folder; "sysPara.dat" (syspara.h), "languagepath.ini", "FileHead.txt", "FileTail.txt"
// and the files named by GetUserCfgFileName lie in the program folder. Every function finds its
// file anew on each call.
#pragma once

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// --- Paths ---

// The program folder into buffer; 1. The folder is never cut: when it does not fit in size
// bytes, buffer gets "" and the result is 0.
int GetUserSystemDirectory(char* buffer, int size);
// name becomes program folder, '\', name; 1.
int GetUserCfgFileName(CString& name);
// Help files: kind 0 language folder\help\quorel6.htm, 1 language folder\quorel6.chm,
// 3 language folder\engrave.chm, any other kind the language folder itself.
void GetHelpFileName(CString& out, int kind);
// Program folder\FileHead.txt and program folder\FileTail.txt.
void GetOutHeadFileName(CString& out);
void GetOutTailFileName(CString& out);
// Language folder\dialog.ini and language folder\quorel6.ini.
void GetDialogINIFileName(CString& out);
void GetINIFileName(CString& out);
// The resource path of the current language: the key of section "LANGUAGE ID" of
// "languagepath.ini" whose value is the language id of record 10 of "sysPara.dat" (the last key
// when none matches). Keys that are not plain folder names (with '\', '/' or ':', "." or "..")
// are passed over. Without record 10 the first key is taken. A missing or empty section leaves
// path as it was.
void GetResPath(CString& path);
// The language folder: program folder, '\', GetResPath (the program folder alone while no
// language is configured).
void GetLanguageFolder(CString& out);
// out = name when folder is empty; folder + name when folder ends in '\'; else folder, '\', name.
void CombinePathFileName(CString& out, const CString& folder, const char* name);

// --- Main settings file (language folder\quorel6.ini) ---

// The key's integer value; 1000 when the key or the file is missing.
int GetINIValue(const CString& section, const CString& key);
// The key's text (at most 126 characters, "" when missing) into out, which holds 127 bytes;
// returns its length.
int GetINIString(const CString& section, const char* key, char* out);
// Both arrays emptied, then every key of the section in file order with its value (values at
// most 79 characters).
void GetININameString(const char* section, CStringArray& values, CStringArray& keys);
// The same with each value as atoi's result stored in 16 bits.
void GetININameValue(const char* section, CWordArray& values, CStringArray& keys);
// Replaces the section by the values under the keys "Prop0", "Prop1", ... in order.
void WriteININameString(const char* section, const CStringArray& values);
// The colour table of section "COLOR": one COLORREF and one name per key, in file order.
void GetINIRGBColors(CArray<COLORREF>& colours, CStringArray& names);

// --- Other settings files ---

// The values of every key of a section of the dialog settings file, in file order.
void GetDialogININameString(const char* section, CStringArray& values);
// GetININameString for any INI file.
void GetININameValue(const CString& file, const char* section, CStringArray& values, CStringArray& keys);

// --- Comma lists ---

// Field n (from 0) of a comma-separated list, as atoi's number or as text; the last field when
// the list has fewer (the first when n is negative).
int GetStringValue(const CString& list, int n);
CString GetStringString(const CString& list, int n);
