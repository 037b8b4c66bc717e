/*
 * Checks two binary file layouts byte by byte: a directory of dialog blocks and a list of
 * fixed-size records. A dialog file starts with 8192 bytes, 1024 entries of a 16-bit key, a 16-bit
 * size and a 32-bit offset, and its blocks follow. A record file has a 12-byte header, with the
 * count at byte 4 and the active index at byte 8, and then equal slots. The tests make calls on a
 * CFile and compare results, file positions and the bytes read back. The position matters because
 * AddNewRec only moves to a slot and the caller writes the record there.
 */
#include <cstring>

#include "legacy2005/formatreader/paramfiles.h"
#include "legacy2005/formatreader/tests/readertest.h"
#include "platform/base/paths.h"

namespace {

using formatreader::CFileRecPara;

// Makes the test's own folder the program folder before each test, because names given without a
// folder, such as "user.rec", are looked up there.
class ParamFiles : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolder(dir.Path()); }
    TestDir dir;
};

// Reads four bytes as a little-endian number, from the highest byte down. The cast to uint8_t
// keeps a byte above 127 from being sign-extended. The bytes 07 00 32 00 give 7 | 50 << 16, a
// directory entry's key and size in one value.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | uint8_t(b[at + size_t(k)]);
    return v;
}

TEST_F(ParamFiles, DialogFileIsMadeWithAnEmptyDirectory) {
    // An empty name asks for the default file, and the call fills the name in.
    CString name;
    EXPECT_EQ(formatreader::GetDlgParaFileName(name), 0);
    EXPECT_STREQ(name, (platform::ToSuitePath(dir.Path()) + "\\dlgPara.dat").c_str());
    EXPECT_EQ(dir.Read("dlgPara.dat"), std::string(8192, '\0'));
    // An existing file is kept.
    dir.Write("other.dat", "abc");
    CString other = "other.dat";
    formatreader::GetDlgParaFileName(other);
    EXPECT_EQ(dir.Read("other.dat"), "abc");
}

TEST_F(ParamFiles, DialogBlocksAreFoundOrAppended) {
    CString name;
    formatreader::GetDlgParaFileName(name);
    CFile file;
    ASSERT_TRUE(file.Open(name, CFile::modeReadWrite));
    struct Step {
        uint16_t key, size;
        int result;
        DWORD offset;
        ULONGLONG length;
    };
    // The steps share one file and must run in this order, as each length builds on the one
    // before: 8192 + 40 = 8232, + 4 = 8236, + 50 = 8286, + 2 = 8288.
    const Step steps[] = {
        {7, 40, 0, 8192, 8232},     // a new block
        {7, 40, 1, 8192, 8232},     // found
        {7, 10, 1, 8192, 8232},     // smaller: the same block
        {9, 4, 0, 8232, 8236},      // the next entry
        {7, 50, 0, 8236, 8286},     // larger: a new block at the end
        {7, 50, 1, 8236, 8286},     //
        {9, 4, 1, 8232, 8286},      //
        {0xFFFF, 2, 0, 8286, 8288}, // keys compare as 16-bit values
        {0xFFFF, 2, 1, 8286, 8288},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        // A start value that no step expects, so a call that leaves the offset unset fails the
        // check.
        DWORD offset = 12345;
        EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, s.key, offset, s.size), s.result);
        EXPECT_EQ(offset, s.offset);
        EXPECT_EQ(file.GetLength(), s.length);
    }
    file.Close();
    const std::string bytes = dir.Read("dlgPara.dat");
    // Entry 0 names key 7's new block; the old one stays unreferenced.
    EXPECT_EQ(U32(bytes, 0), 7u | 50u << 16);
    EXPECT_EQ(U32(bytes, 4), 8236u);
    // Entries are 8 bytes long, so key 9 is at byte 8 and key 0xFFFF at byte 16. Key 7 kept its
    // entry when its block was replaced and did not take a second one.
    EXPECT_EQ(U32(bytes, 8), 9u | 4u << 16);
    EXPECT_EQ(U32(bytes, 16), 0xFFFFu | 2u << 16);
}

TEST_F(ParamFiles, DialogLookupRefusesAFullOrShortDirectory) {
    // Keys 1 to 1024 take every entry, low byte first, so key 2000 is neither found nor given a
    // place.
    std::string full(8192, '\0');
    for (int e = 0; e < 1024; ++e) {
        full[size_t(e) * 8] = char(e + 1);
        full[size_t(e) * 8 + 1] = char((e + 1) >> 8);
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    // One byte less than a whole directory is already refused; the lookup does not fill the file
    // up.
    const Case cases[] = {{"full", full}, {"short", std::string(8191, '\0')}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("d.dat", c.bytes);
        CFile file;
        ASSERT_TRUE(file.Open(dir.SuitePath("d.dat").c_str(), CFile::modeReadWrite));
        DWORD offset = 12345;
        EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, 2000, offset, 8), -1);
        EXPECT_EQ(offset, 12345u);
        file.Close();
        // A refused lookup must leave the file as it was, with no block appended.
        EXPECT_EQ(dir.Read("d.dat"), c.bytes);
    }
}

TEST_F(ParamFiles, DialogLookupUsesTheLastFreeEntry) {
    std::string bytes(8192, '\0');
    // Fills entries 0 to 1022, which leaves just the entry at byte 1023 * 8 = 8184 free.
    for (int e = 0; e < 1023; ++e) {
        bytes[size_t(e) * 8] = char(e + 1);
        bytes[size_t(e) * 8 + 1] = char((e + 1) >> 8);
    }
    dir.Write("d.dat", bytes);
    CFile file;
    ASSERT_TRUE(file.Open(dir.SuitePath("d.dat").c_str(), CFile::modeReadWrite));
    DWORD offset = 0;
    EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, 2000, offset, 8), 0);
    EXPECT_EQ(offset, 8192u);
    EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, 2000, offset, 8), 1);
    // Key 2000 has taken the last entry, so another new key fails although the file itself could
    // still grow.
    EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, 2001, offset, 8), -1);
    file.Close();
    EXPECT_EQ(U32(dir.Read("d.dat"), 1023 * 8), 2000u | 8u << 16);
}

TEST_F(ParamFiles, DialogBlockOutsideTheFileIsMadeAgain) {
    std::string bytes(8192, '\0');
    // key 3, size 16, offset 9000 in a file of 8192 bytes; key 4 with an offset inside the
    // directory.
    const char entry[] = {3, 0, 16, 0, 0x28, 0x23, 0, 0, 4, 0, 4, 0, 8, 0, 0, 0};
    // The offsets are little-endian: 0x28, 0x23 is 0x2328 = 9000, past the end of the file, and 8
    // lies among the entries.
    std::memcpy(&bytes[0], entry, sizeof entry);
    dir.Write("d.dat", bytes);
    CFile file;
    ASSERT_TRUE(file.Open(dir.SuitePath("d.dat").c_str(), CFile::modeReadWrite));
    DWORD offset = 0;
    // Result 0 means a block was made, although the key was in the directory. The new blocks go at
    // the end: 8192 + 16 = 8208 for key 4, and 8208 + 4 = 8212 is the final length.
    EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, 3, offset, 16), 0);
    EXPECT_EQ(offset, 8192u);
    EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(file, 4, offset, 4), 0);
    EXPECT_EQ(offset, 8208u);
    EXPECT_EQ(file.GetLength(), 8212u);
}

// Builds a record as it is stored: a 4-byte little-endian number, a 64-byte name field, then the
// parameter bytes, left zero. A name of 64 characters fills the field and has no terminator.
std::string Slot(int32_t number, const char* name, int parameterBytes) {
    std::string s(size_t(68 + parameterBytes), '\0');
    for (int k = 0; k < 4; ++k)
        s[size_t(k)] = char(uint32_t(number) >> (8 * k));
    std::strncpy(&s[4], name, 64);
    return s;
}

TEST_F(ParamFiles, RecordsAreListedAddedAndRemoved) {
    CString name = "user.rec";
    EXPECT_EQ(formatreader::GetUserRecFileName(name), 1);
    // The length 12 is passed because the literal holds zero bytes, at which the string would
    // otherwise end. The count is 0 and the active index -1.
    EXPECT_EQ(dir.Read("user.rec"), std::string("\x64\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF", 12));

    CFileRecPara rec;
    rec.SetRecParaFileName(name);
    // Takes the parameter bytes alone and adds the 68 bytes of number and name: 8 + 68 = 76. The
    // constructor used in DamagedRecordFiles takes the whole slot length instead.
    rec.SetRecParaLength(8);
    EXPECT_EQ(rec.m_recordLength, 76);
    CFile file;
    ASSERT_TRUE(rec.OpenRecParaFile(file));
    EXPECT_EQ(rec.GetRecNumber(file), 0);
    EXPECT_EQ(rec.GetActiveIndex(file), -1);
    // Four records, numbered 10, 20, 30, 40 as the caller writes them.
    for (int k = 0; k < 4; ++k) {
        // Returns the slot index and leaves the file at the slot's start, so the write must follow
        // with no other call on the file between.
        EXPECT_EQ(rec.AddNewRec(file), k);
        const std::string slot = Slot(10 * (k + 1), ("rec" + std::to_string(k)).c_str(), 8);
        file.Write(slot.data(), UINT(slot.size()));
    }
    EXPECT_EQ(rec.GetRecNumber(file), 4);
    EXPECT_EQ(file.GetPosition(), 12u);

    EXPECT_EQ(rec.RemoveRec(file, 2), 2);
    CStringArray names;
    CWordArray numbers;
    // A leftover entry, to show that listing empties the array before it fills it.
    names.Add("old");
    EXPECT_EQ(rec.GetRecNameIndexArray(file, names, numbers), 3);
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_STREQ(names[2], "rec3");
    EXPECT_EQ(numbers[0], 10);
    EXPECT_EQ(numbers[2], 40); // record numbers as stored, not slot indexes

    // The freed slot is reused; then a new slot is counted.
    EXPECT_EQ(rec.AddNewRec(file), 2);
    EXPECT_EQ(file.GetPosition(), ULONGLONG(12 + 2 * 76));
    const std::string slot = Slot(99, "again", 8);
    file.Write(slot.data(), UINT(slot.size()));
    // Slot 2 is in use again, so the next free index is 4. The call raises the count itself,
    // before any record is written.
    EXPECT_EQ(rec.AddNewRec(file), 4);
    EXPECT_EQ(rec.GetRecNumber(file), 5);

    // The active index is read but not stored.
    EXPECT_EQ(rec.SetActiveIndex(file, 3), 3);
    EXPECT_EQ(rec.GetActiveIndex(file), -1);

    rec.MoveToCurrRec(file, 1);
    EXPECT_EQ(file.GetPosition(), ULONGLONG(12 + 76));
    // An index below zero leaves the position where it was.
    rec.MoveToCurrRec(file, -5);
    EXPECT_EQ(file.GetPosition(), ULONGLONG(12 + 76));
    rec.MoveToEndRec(file);
    EXPECT_EQ(file.GetPosition(), file.GetLength());

    CFileRecPara copy(rec), assigned;
    assigned = rec;
    EXPECT_EQ(copy.m_recordLength, 76);
    EXPECT_STREQ(assigned.m_fileName, rec.m_fileName);
}

TEST_F(ParamFiles, DamagedRecordFiles) {
    // A count past the file: only whole slots are listed; the first missing slot is free.
    std::string bytes("\x64\0\0\0\x09\0\0\0\xFF\xFF\xFF\xFF", 12);
    // The header claims 9 slots, but only three whole ones of 68 bytes follow, then 2 stray bytes.
    bytes += Slot(5, "five", 0) + Slot(6, std::string(64, 'n').c_str(), 0) + Slot(70000, "big", 0);
    bytes += "\x01\x02";
    dir.Write("bad.rec", bytes);
    CString name = dir.SuitePath("bad.rec").c_str();
    CFileRecPara rec(name, 68);
    CFile file;
    ASSERT_TRUE(rec.OpenRecParaFile(file));
    CStringArray names;
    CWordArray numbers;
    // The slot numbered 70000 is left out: the numbers go into a CWordArray, whose entries hold at
    // most 65535.
    EXPECT_EQ(rec.GetRecNameIndexArray(file, names, numbers), 2);
    EXPECT_EQ(names[1].GetLength(), 64); // a name filling its field ends there
    // Slot 3 would start at 12 + 3 * 68 = 216, where only the 2 stray bytes are. It lies below the
    // stored count of 9, so the header is not rewritten and the file stays the same.
    EXPECT_EQ(rec.AddNewRec(file), 3);
    EXPECT_EQ(file.GetPosition(), ULONGLONG(12 + 3 * 68));
    // The result is the index asked for even when no slot was freed, so it does not tell whether a
    // record was removed.
    EXPECT_EQ(rec.RemoveRec(file, 50), 50); // outside the slots: nothing written
    file.Close();
    EXPECT_EQ(dir.Read("bad.rec"), bytes);

    // A negative count lists nothing; a header that cannot be read gives the failure values.
    dir.Write("neg.rec", std::string("\x64\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0", 12));
    CString neg = dir.SuitePath("neg.rec").c_str();
    CFileRecPara negRec(neg, 68);
    CFile negFile;
    ASSERT_TRUE(negRec.OpenRecParaFile(negFile));
    EXPECT_EQ(negRec.GetRecNameIndexArray(negFile, names, numbers), 0);
    // With a count of -1 the first slot, 0, is given out.
    EXPECT_EQ(negRec.AddNewRec(negFile), 0);
    // Three bytes are less than the 12-byte header, so neither the count nor the active index can
    // be read.
    dir.Write("short.rec", "abc");
    CString shortName = dir.SuitePath("short.rec").c_str();
    CFileRecPara shortRec(shortName, 68);
    CFile shortFile;
    ASSERT_TRUE(shortRec.OpenRecParaFile(shortFile));
    EXPECT_EQ(shortRec.GetRecNumber(shortFile), 0);
    EXPECT_EQ(shortRec.GetActiveIndex(shortFile), -1);
    EXPECT_EQ(shortRec.AddNewRec(shortFile), -1);
    CString missing = dir.SuitePath("none.rec").c_str();
    CFileRecPara none(missing, 68);
    CFile noneFile;
    // The failed open leaves noneFile closed for the calls below.
    EXPECT_EQ(none.OpenRecParaFile(noneFile), 0);
    // A file that is not open gives the failure values and throws nothing.
    CStringArray noNames;
    CWordArray noNumbers;
    EXPECT_EQ(none.GetRecNumber(noneFile), 0);
    EXPECT_EQ(none.GetActiveIndex(noneFile), -1);
    EXPECT_EQ(none.GetRecNameIndexArray(noneFile, noNames, noNumbers), 0);
    EXPECT_EQ(none.AddNewRec(noneFile), -1);
    EXPECT_EQ(none.RemoveRec(noneFile, 0), 0);
    EXPECT_EQ(none.MoveToCurrRec(noneFile, 1), 0);
    EXPECT_EQ(none.MoveToEndRec(noneFile), 0);
    DWORD offset = 5;
    EXPECT_EQ(formatreader::GetDlgParaOffsetAndSize(noneFile, 1, offset, 4), -1);
    EXPECT_EQ(offset, 5u);
}

} // namespace
