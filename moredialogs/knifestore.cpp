// The knife library, the engraving-mode files and their names.
#include "moredialogs/knifestore.h"

#include <cmath>
#include <cstring>
#include <string>

#include "moredialogs/storefile.h"

using platform::FileCreate;
using namespace moredialogs;

namespace {

// Handles the knife library and the engraving-mode files as byte images: readers load the whole
// file and copy records out at fixed offsets, and writers edit the bytes inside a callback of
// UpdateRecordFile, which gives up by returning false. The library holds the style at its start,
// the active knife at 196, the knife count at 312 and the knives from 316 on. A knife is stored
// under its position as id, and a negative id marks a free slot that AddGraveKnifePara fills
// again. A mode file is simply a whole style followed by two knives.
constexpr size_t kActiveKnifeAt = 196;
constexpr size_t kKnifeCountAt = 312;
constexpr size_t kKnivesAt = 316;
constexpr size_t kKnifeBytes = sizeof(tagGRAVEKNIFEPARA);
constexpr size_t kModeFileBytes = sizeof(tagGRAVEKNIFESTYLE) + 2 * kKnifeBytes;
constexpr double kDegree = 0.0174532925;

CString LibraryFile() {
    CString file;
    GetKnifeConfigFile(file);
    return file;
}

// The knives the library really holds: its count, at most as many as lie whole in the file.
int KnifeCount(const std::string& bytes) {
    int32_t count = 0;
    // The size test keeps the unsigned subtraction below from wrapping round.
    if (!platform::GetI32(bytes, kKnifeCountAt, count) || count <= 0 || bytes.size() < kKnivesAt) return 0;
    // A count of 5 in a file with room for three whole knives gives 3, so callers may copy the
    // record at any position below the result without a further check.
    return int(std::min<size_t>(size_t(count), (bytes.size() - kKnivesAt) / kKnifeBytes));
}

size_t KnifeOffset(int position) {
    return kKnivesAt + size_t(position) * kKnifeBytes;
}

int32_t KnifeIdAt(const std::string& bytes, int position) {
    int32_t id = 0;
    platform::GetI32(bytes, KnifeOffset(position), id);
    return id;
}

// Position |id|, at most the last knife; -1 for an empty library.
int ClampedPosition(long long id, int count) {
    if (count <= 0) return -1;
    // id is a long long here, so negating the lowest int does not overflow. In a library of four,
    // -3 gives position 3, and 9 gives 3 as well.
    const long long p = id < 0 ? -id : id;
    return int(std::min<long long>(p, count - 1));
}

// Copies bytes [offset, offset + size) of the file into out as far as the file reaches; the
// rest of out stays as it was.
void CopyAvailable(const std::string& bytes, size_t offset, void* out, size_t size) {
    // Has to come first: with an offset past the end, the subtraction below would wrap to a huge
    // size.
    if (offset >= bytes.size()) return;
    std::memcpy(out, bytes.data() + offset, std::min(size, bytes.size() - offset));
}

// The library as a new file holds it.
std::string NewLibrary(const tagGRAVEKNIFESTYLE& style) {
    // The zero bytes also set the knife count at 312 to 0.
    std::string bytes(kKnivesAt, '\0');
    std::memcpy(bytes.data(), &style, kLibraryStyleBytes);
    // The id is the first field of a knife record. Left at 0, it would name the knife at position
    // 0.
    platform::PutI32(bytes, kActiveKnifeAt, -1);
    return bytes;
}

int ProgramFile(CString& name, const char* file) {
    name = ProgramFolderFile(file);
    return 1;
}

} // namespace

// Shape decides what dKnifeAngle means: an angle in degrees for the two cones, a height for the
// straight and round taper shapes. A cone of width 6 at 45 degrees gives 6 / (2 * 1), about 3; an
// angle of 0 or less gives 0 and avoids dividing by a zero tangent.
double GetMaxHeight(const tagGRAVEKNIFEPARA& knife) {
    const double a = knife.dKnifeAngle;
    switch (knife.nKnifeShape) {
    case kKnifeCone:
        return a > 0 ? knife.dKnifeWidth / (2 * std::tan(a * kDegree)) : 0.0;
    case kKnifeFlatCone:
        return a > 0 ? (knife.dKnifeWidth - knife.dKnifeBottom) / (2 * std::tan(a * kDegree)) : 0.0;
    case kKnifeStraight:
        return knife.dKnifeAngle;
    case kKnifeRoundTaper:
        return knife.dKnifeAngle + knife.dKnifeTipHeight;
    default:
        return 0.0;
    }
}

// --- Knife library ---

int GetKnifeConfigFile(CString& name) {
    name = LanguageFolderFile("knifeset.cfg");
    return 1;
}

int GetGraveKnifeStyle(tagGRAVEKNIFESTYLE& style) {
    std::string bytes;
    if (!platform::ReadRecordFile(LibraryFile(), bytes)) return 0;
    // Only the first kLibraryStyleBytes of style are filled. Fields beyond them, or beyond the end
    // of a short file, keep the caller's values.
    CopyAvailable(bytes, 0, &style, kLibraryStyleBytes);
    return 1;
}

void SetGraveKnifeStyle(tagGRAVEKNIFESTYLE& style) {
    // The one library writer that may create the file. The others pass FileCreate::No, so a style
    // has to be stored before knives can be added to a new library.
    platform::UpdateRecordFile(LibraryFile(), FileCreate::Yes, [&](std::string& bytes, bool existed) {
        if (!existed)
            bytes = NewLibrary(style);
        else
            platform::PutBytes(bytes, 0, &style, kLibraryStyleBytes);
        return true;
    });
}

void GetActiveGraveKnifePara(tagGRAVEKNIFEPARA& knife) {
    std::string bytes;
    // Without a file, or with one that ends before the active knife, the caller's record stays as
    // it was.
    if (platform::ReadRecordFile(LibraryFile(), bytes))
        CopyAvailable(bytes, kActiveKnifeAt, &knife, kKnifeBytes);
}

void SetActiveGraveKnifePara(tagGRAVEKNIFEPARA& knife) {
    platform::UpdateRecordFile(LibraryFile(), FileCreate::No, [&](std::string& bytes, bool) {
        platform::PutBytes(bytes, kActiveKnifeAt, &knife, kKnifeBytes);
        return true;
    });
}

int GetAllKnifeName(CStringArray& names, CWordArray& ids) {
    std::string bytes;
    if (!platform::ReadRecordFile(LibraryFile(), bytes)) return 0;
    const int count = KnifeCount(bytes);
    for (int i = 0; i < count; ++i) {
        tagGRAVEKNIFEPARA knife;
        std::memcpy(&knife, bytes.data() + KnifeOffset(i), kKnifeBytes);
        // Skips free slots, so an index into names is not a position in the library; the id added
        // beside each name is what leads back to the knife.
        if (knife.nKnifeID < 0) continue;
        names.Add(knife.GetName());
        ids.Add(WORD(knife.nKnifeID));
    }
    // Both arrays are appended to and not cleared, so the result includes names that were there
    // before the call.
    return int(names.GetSize());
}

void GetGraveKnifePara(int id, tagGRAVEKNIFEPARA& knife) {
    std::string bytes;
    if (!platform::ReadRecordFile(LibraryFile(), bytes)) return;
    // An id that is out of range still yields a knife, the last one; only an empty library or an
    // unread file leaves the record alone.
    const int p = ClampedPosition(id, KnifeCount(bytes));
    if (p >= 0) std::memcpy(&knife, bytes.data() + KnifeOffset(p), kKnifeBytes);
}

void SetGraveKnifePara(int id, tagGRAVEKNIFEPARA& knife) {
    // The caller's record takes the id even when nothing is stored afterwards.
    knife.nKnifeID = id;
    if (id < 0) return;
    tagGRAVEKNIFEPARA stored = knife;
    platform::UpdateRecordFile(LibraryFile(), FileCreate::No, [&](std::string& bytes, bool) {
        // No clamping here, unlike the reader: an id past the end would otherwise overwrite the
        // last knife.
        if (id >= KnifeCount(bytes)) return false;
        platform::PutBytes(bytes, KnifeOffset(id), &stored, kKnifeBytes);
        return true;
    });
}

int AddGraveKnifePara(tagGRAVEKNIFEPARA& knife) {
    int position = -1;
    tagGRAVEKNIFEPARA stored = knife;
    const bool ok = platform::UpdateRecordFile(LibraryFile(), FileCreate::No, [&](std::string& bytes, bool) {
        const int count = KnifeCount(bytes);
        int slot = 0;
        // Looks for the first free slot. With ids 0, -1, 2 it stops at 1 and the count stays 3;
        // with 0, 1, 2 it reaches 3, and the knife is appended and the count becomes 4.
        while (slot < count && KnifeIdAt(bytes, slot) >= 0)
            ++slot;
        if (slot == count && count >= 0xFFFF) return false; // ids travel as 16-bit words
        stored.nKnifeID = slot;
        // Pads a file that ends before the knife area, so that the first knife lands at its proper
        // offset.
        if (bytes.size() < kKnivesAt) bytes.resize(kKnivesAt, '\0');
        platform::PutBytes(bytes, KnifeOffset(slot), &stored, kKnifeBytes);
        if (slot == count) platform::PutI32(bytes, kKnifeCountAt, count + 1);
        position = slot;
        return true;
    });
    // position may already be set when the update fails, so the result of the update decides. The
    // caller's record gets its new id only on success.
    if (!ok) return -1;
    knife = stored;
    return position;
}

void DeleteGraveKnifePara(int id) {
    platform::UpdateRecordFile(LibraryFile(), FileCreate::No, [&](std::string& bytes, bool) {
        const int p = ClampedPosition(id, KnifeCount(bytes));
        if (p < 0) return false;
        // Only the id changes. Record and count stay in place, because closing the gap would move
        // later knives away from the positions that their ids name.
        platform::PutI32(bytes, KnifeOffset(p), -p);
        return true;
    });
}

// --- Engraving-mode files ---

int GetLaserGraveFile(CString& name) {
    return ProgramFile(name, "GrvLaser.cfg");
}
int GetImageLaserFile(CString& name) {
    return ProgramFile(name, "ImgLaser.cfg");
}
int Get2DGraveFile(CString& name) {
    return ProgramFile(name, "Grave2Dset.cfg");
}
int Get3DGraveFile(CString& name) {
    return ProgramFile(name, "Grave3Dset.cfg");
}
int GetDrillPtGraveFile(CString& name) {
    return ProgramFile(name, "DrillPt.cfg");
}
int GetImageGraveFile(CString& name) {
    return ProgramFile(name, "ImageEngrave.cfg");
}
int GetDrillContourGraveFile(CString& name) {
    return ProgramFile(name, "DrillContour.cfg");
}
int GetRounterGraveFile(CString& name) {
    return ProgramFile(name, "rounter.cfg");
}
int GetEngraveGraveFile(CString& name) {
    return ProgramFile(name, "engrave.cfg");
}
int GetDrillMatrixGraveFile(CString& name) {
    return ProgramFile(name, "DrillMatrix.cfg");
}
int GetSpltGraveFile(CString& name) {
    return ProgramFile(name, "GraveSpltset.cfg");
}

int GetGraveCfgFile(CString& name) {
    // name goes in as a bare file name and comes out as a path in the program folder; an empty one
    // is left alone and reported with 0.
    if (name.IsEmpty()) return 0;
    name = ProgramFolderFile(name);
    return 1;
}

int GetGraveFileConfigFile(CString& name) {
    name = LanguageFolderFile("setgrvfile.cfg");
    return 1;
}

int GetGraveKnifeStyle(const CString& file, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& first,
                       tagGRAVEKNIFEPARA& second) {
    // Starts as zeros, so a short or missing file gives zeros in all three records and none of the
    // caller's old values remain. The library's style reader, by contrast, keeps them.
    unsigned char image[kModeFileBytes] = {};
    std::string bytes;
    const bool opened = platform::ReadRecordFile(file, bytes);
    if (opened) CopyAvailable(bytes, 0, image, kModeFileBytes);
    std::memcpy(&style, image, sizeof style);
    std::memcpy(&first, image + sizeof style, kKnifeBytes);
    std::memcpy(&second, image + sizeof style + kKnifeBytes, kKnifeBytes);
    return opened ? 1 : 0;
}

void SetGraveKnifeStyle(const CString& file, const tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA first,
                        tagGRAVEKNIFEPARA second) {
    // Stores the records back to back, in the order in which the reader above splits them, and
    // creates the file if needed. The style is written whole, not just the part the library keeps.
    platform::UpdateRecordFile(file, FileCreate::Yes, [&](std::string& bytes, bool) {
        platform::PutBytes(bytes, 0, &style, sizeof style);
        platform::PutBytes(bytes, sizeof style, &first, kKnifeBytes);
        platform::PutBytes(bytes, sizeof style + kKnifeBytes, &second, kKnifeBytes);
        return true;
    });
}
