// The settings files of the engraving setup dialogs ("angularengrave.cfg", "CenterLine.cfg",
// "curveengrave.cfg", "EmbedFemale.cfg", "EmbedMale.cfg", "intelligent.cfg"), in the program
// folder: a tagGRAVEKNIFESTYLE, then two knife records, 452 bytes.
//
// The dialogs only take a file that holds the whole layout and sane values; a short, missing
// or damaged one leaves their defaults and is not touched until a dialog is confirmed. Writing
// replaces the first 452 bytes and keeps anything the file holds beyond them.
#pragma once

#include <cstddef>

#include "moredialogs/knifestore.h"

constexpr size_t kDlgSettingsBytes = 452;

// The dialogs' file names.
extern const char kAngularSettingsFile[];
extern const char kCenterLineSettingsFile[];
extern const char kCurveSettingsFile[];
extern const char kEmbedFemaleSettingsFile[];
extern const char kEmbedMaleSettingsFile[];
extern const char kIntelligentSettingsFile[];

// The three records of the named file (path by GetGraveCfgFile). True only when the file holds
// all 452 bytes, its numbers are finite and both knives have a kind 0..3; otherwise false and
// the three records are left as they were.
bool ReadDlgSettings(const char* fileName, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& first,
                     tagGRAVEKNIFEPARA& second);
// Stores the three records into the named file.
void WriteDlgSettings(const char* fileName, const tagGRAVEKNIFESTYLE& style, const tagGRAVEKNIFEPARA& first,
                      const tagGRAVEKNIFEPARA& second);

// True when the numbers of the record are finite (and, for a knife, its kind is 0..3).
bool IsSaneStyle(const tagGRAVEKNIFESTYLE& style);
bool IsSaneKnife(const tagGRAVEKNIFEPARA& knife);
