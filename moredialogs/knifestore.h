// Knives (engraving and routing tools): the knife record `tagGRAVEKNIFEPARA` (116 bytes, kept in
// DrawBook, whose documents store it), the knife library "knifeset.cfg" of the language folder,
// the engraving-mode files of the program folder and the name of the engraving output-file
// settings file.
//
// Knife library: bytes 0..195 the active style (the first 196 bytes of a tagGRAVEKNIFESTYLE),
// 196 the active knife, int32 count at 312 (deleted knives included), then one knife per
// position from 316. A deleted knife stays in the file with minus its position as identifier and
// its slot is reused by the next add (position 0 cannot be marked).
//
// Engraving-mode files (452 bytes): a tagGRAVEKNIFESTYLE, then the first and the second knife.
// Reading a short file or knife library keeps what was read; the unread bytes stay as they were
// (zero for the mode files).
#pragma once

#include <cstddef>

#include "drawbook/output/knifepara.h"
#include "moredialogs/gravestyle.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// Bytes of the style that the knife library keeps.
constexpr size_t kLibraryStyleBytes = 196;

// The cutting depth of a knife: kind 0 W1 / (2 tan(A k)), kind 1 (W1 - W2) / (2 tan(A k)) with
// k = 0.0174532925, kind 2 H1, kind 3 H1 + H2; 0 for kinds 0 and 1 with A <= 0 and for other kinds.
double GetMaxHeight(const tagGRAVEKNIFEPARA& knife);

// --- Knife library ---

// Language folder\knifeset.cfg; 1.
int GetKnifeConfigFile(CString& name);
// The first 196 bytes of the active style into style (the rest of it untouched); 1, or 0 when
// the library cannot be opened.
int GetGraveKnifeStyle(tagGRAVEKNIFESTYLE& style);
// Writes the first 196 bytes of the style; a missing library is made (316 bytes: the style, an
// empty active knife with identifier -1, count 0).
void SetGraveKnifeStyle(tagGRAVEKNIFESTYLE& style);
void GetActiveGraveKnifePara(tagGRAVEKNIFEPARA& knife);
// Does not make the library.
void SetActiveGraveKnifePara(tagGRAVEKNIFEPARA& knife);
// Appends name and identifier of every knife whose identifier is not negative, in file order;
// returns the size of names (0 without a library).
int GetAllKnifeName(CStringArray& names, CWordArray& ids);
// Reads the knife at position |id|, at most the last one; an empty library leaves it unchanged.
void GetGraveKnifePara(int id, tagGRAVEKNIFEPARA& knife);
// Writes id into the knife's identifier and, for id not negative, the knife at position id.
// Positions beyond the knives of the library are refused (nothing written).
void SetGraveKnifePara(int id, tagGRAVEKNIFEPARA& knife);
// Stores the knife in the first deleted slot or after the last knife; returns its position (also
// left in its identifier), or -1 when the library cannot be opened.
int AddGraveKnifePara(tagGRAVEKNIFEPARA& knife);
// Marks the knife at position |id| (at most the last) as deleted: its identifier becomes
// -position. Nothing happens in an empty library.
void DeleteGraveKnifePara(int id);

// --- Engraving-mode files (program folder; each returns 1) ---

int GetLaserGraveFile(CString& name);        // GrvLaser.cfg
int GetImageLaserFile(CString& name);        // ImgLaser.cfg
int Get2DGraveFile(CString& name);           // Grave2Dset.cfg
int Get3DGraveFile(CString& name);           // Grave3Dset.cfg
int GetDrillPtGraveFile(CString& name);      // DrillPt.cfg
int GetImageGraveFile(CString& name);        // ImageEngrave.cfg
int GetDrillContourGraveFile(CString& name); // DrillContour.cfg
int GetRounterGraveFile(CString& name);      // rounter.cfg
int GetEngraveGraveFile(CString& name);      // engrave.cfg
int GetDrillMatrixGraveFile(CString& name);  // DrillMatrix.cfg
int GetSpltGraveFile(CString& name);         // GraveSpltset.cfg
// name becomes program folder, '\', name; 0 (name left empty) for an empty name.
int GetGraveCfgFile(CString& name);
// Language folder\setgrvfile.cfg; 1.
int GetGraveFileConfigFile(CString& name);

// Fills the three records with zeros, then reads 220, 116 and 116 bytes of the file; 1 when the
// file was opened, else 0. The same knife may be passed twice: the second read wins.
int GetGraveKnifeStyle(const CString& file, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& first,
                       tagGRAVEKNIFEPARA& second);
// Writes the three records from offset 0, making the file when it is missing.
void SetGraveKnifeStyle(const CString& file, const tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA first,
                        tagGRAVEKNIFEPARA second);
