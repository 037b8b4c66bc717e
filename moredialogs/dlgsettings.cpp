/*
 * Loads and saves the style and the two knives of an engraving dialog as raw record bytes. A read
 * has to get the file, find it long enough and see the numbers pass the sanity checks before the
 * caller's records are assigned. A write hands the records to SetGraveKnifeStyle under a path
 * resolved the same way.
 */
#include "moredialogs/dlgsettings.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/recordfile.h"

const char kAngularSettingsFile[] = "angularengrave.cfg";
const char kCenterLineSettingsFile[] = "CenterLine.cfg";
const char kCurveSettingsFile[] = "curveengrave.cfg";
const char kEmbedFemaleSettingsFile[] = "EmbedFemale.cfg";
const char kEmbedMaleSettingsFile[] = "EmbedMale.cfg";
const char kIntelligentSettingsFile[] = "intelligent.cfg";

namespace {

bool Finite(double v) {
    return std::isfinite(v);
}

// GetGraveCfgFile works in place: the string goes in as the bare file name and comes back as the
// path to use.
CString SettingsPath(const char* fileName) {
    CString path(fileName);
    GetGraveCfgFile(path);
    return path;
}

} // namespace

bool IsSaneStyle(const tagGRAVEKNIFESTYLE& s) {
    const CDRect margin = s.GetMargin();
    const double values[] = {
        s.dDepth,      s.dOverlap,  s.dSecondOverlap, s.dSplitStep,    s.dKindValue1,   s.dKindValue2,
        s.dKindValue3, s.dInlayGap, s.fOverlapLength, s.fBridgeLength, s.fBridgeHeight, s.fUnuseLength,
        s.fSpeed1,     s.fSpeed2,   margin.left,      margin.right,    margin.top,      margin.bottom};
    for (double v : values)
        if (!Finite(v)) return false;
    // The amount counts as a spacing only in this mode, so in the others it is not tested as a
    // floating-point number.
    if (s.byBridgeMode == kBridgeBySpacing && !Finite(s.uBridgeAmount.fSpacing)) return false;
    return true;
}

bool IsSaneKnife(const tagGRAVEKNIFEPARA& k) {
    if (k.nKnifeShape < kKnifeCone || k.nKnifeShape > kKnifeRoundTaper) return false;
    const double values[] = {k.fEntryStep,   k.fEntryLift,      k.dKnifeAngle, k.dKnifeWidth,
                             k.dKnifeBottom, k.dKnifeTipHeight, k.dKnifePara3};
    for (double v : values)
        if (!Finite(v)) return false;
    return true;
}

bool ReadDlgSettings(const char* fileName, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& first,
                     tagGRAVEKNIFEPARA& second) {
    std::string bytes;
    // The size test must come before the copies below, which would otherwise read past the end of
    // the string. A longer file passes and its extra bytes are ignored.
    if (!platform::ReadRecordFile(SettingsPath(fileName), bytes) || bytes.size() < kDlgSettingsBytes)
        return false;
    // The bytes go into locals first, so a file that fails a check cannot leave the caller with
    // half-replaced records.
    tagGRAVEKNIFESTYLE s;
    tagGRAVEKNIFEPARA a, b;
    std::memcpy(&s, bytes.data(), sizeof s);
    std::memcpy(&a, bytes.data() + sizeof s, sizeof a);
    std::memcpy(&b, bytes.data() + sizeof s + sizeof a, sizeof b);
    if (!IsSaneStyle(s) || !IsSaneKnife(a) || !IsSaneKnife(b)) return false;
    style = s;
    first = a;
    second = b;
    return true;
}

void WriteDlgSettings(const char* fileName, const tagGRAVEKNIFESTYLE& style, const tagGRAVEKNIFEPARA& first,
                      const tagGRAVEKNIFEPARA& second) {
    SetGraveKnifeStyle(SettingsPath(fileName), style, first, second);
}
