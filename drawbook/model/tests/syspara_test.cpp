/*
 * Runs the parameter file functions against real files in a test folder and checks the raw bytes
 * they leave. The file starts with a 512-byte directory of 64 entries, each a 16-bit id, a 16-bit
 * size and a 32-bit offset, and the record areas follow. GetSystemParaFileName makes the empty
 * file, WriteSystemPara fills or reuses an entry and its area, and ReadSystemPara finds the area
 * through the entry. The damaged files are built byte by byte with the Put helpers, so each
 * expected offset follows from the file length before the write.
 */
#include "drawbook/model/syspara.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"

namespace {

class SysPara : public ProgramFolderTest {
protected:
    CString File() const { return CString(Suite("sysPara.dat").c_str()); }
    std::string Bytes() const { return Read("sysPara.dat"); }
    // A fresh file as GetSystemParaFileName makes it.
    CString Fresh() const {
        CString f;
        GetSystemParaFileName(f);
        return f;
    }
    // Bytes count up from first and wrap at 256, so records with different first values differ in
    // every byte and a shifted copy shows up in a comparison.
    static std::vector<unsigned char> Record(size_t size, unsigned char first) {
        std::vector<unsigned char> r(size);
        for (size_t i = 0; i < size; ++i)
            r[i] = (unsigned char)(first + i);
        return r;
    }
    // The entry i of the directory as {id, size, offset}.
    std::tuple<uint16_t, uint16_t, uint32_t> EntryOf(int i) const {
        // Reads the file again on each call, so the result reflects the last write. Entry 2, for
        // example, has its id at byte 16, its size at 18 and its offset at 20.
        const std::string b = Bytes();
        return {Get16(b, 8 * i), Get16(b, 8 * i + 2), Get32(b, 8 * i + 4)};
    }
};

TEST_F(SysPara, MissingFileIsCreatedWithAnEmptyDirectory) {
    CString f;
    EXPECT_EQ(GetSystemParaFileName(f), 0);
    EXPECT_EQ(std::string(f), Suite("sysPara.dat"));
    // An id of 0 marks a free entry, so 512 zero bytes are a directory of 64 free entries with no
    // record area behind it.
    EXPECT_EQ(Bytes(), std::string(512, '\0'));
    // An existing file is left alone, even a damaged one.
    Write("sysPara.dat", "abc");
    GetSystemParaFileName(f);
    EXPECT_EQ(Bytes(), "abc");
}

TEST_F(SysPara, RecordsAreAppendedAndOverwrittenInPlace) {
    const CString f = Fresh();
    const auto unit = Record(40, 1);
    ASSERT_EQ(WriteSystemPara(f, 8, unit.data()), 1);
    EXPECT_EQ(EntryOf(0), std::make_tuple(uint16_t(8), uint16_t(40), uint32_t(512)));
    EXPECT_EQ(Bytes().size(), 552u);
    EXPECT_EQ(Bytes().substr(512), std::string(unit.begin(), unit.end()));

    const auto unit2 = Record(40, 100);
    ASSERT_EQ(WriteSystemPara(f, 8, unit2.data()), 1);
    // The second write finds id 8 with an area that is large enough and reuses it, so the length
    // stays 512 + 40 = 552.
    EXPECT_EQ(Bytes().size(), 552u);
    EXPECT_EQ(Bytes().substr(512), std::string(unit2.begin(), unit2.end()));

    const auto language = Record(16, 200);
    ASSERT_EQ(WriteSystemPara(f, 10, language.data()), 1);
    // A new id takes the next free entry, and its area starts at the old end of the file: 512 + 40
    // = 552, then 552 + 16 = 568 bytes in all.
    EXPECT_EQ(EntryOf(1), std::make_tuple(uint16_t(10), uint16_t(16), uint32_t(552)));
    EXPECT_EQ(Bytes().size(), 568u);

    unsigned char back[40] = {};
    EXPECT_EQ(ReadSystemPara(f, 8, back), 40);
    EXPECT_EQ(std::memcmp(back, unit2.data(), 40), 0);
    unsigned char lang[16] = {};
    EXPECT_EQ(ReadSystemPara(f, 10, lang), 16);
    EXPECT_EQ(std::memcmp(lang, language.data(), 16), 0);
    // Ids compare as 16-bit values.
    EXPECT_EQ(ReadSystemPara(f, 10 + 65536, lang), 0);
}

TEST_F(SysPara, EveryIdWritesItsOwnRecordSize) {
    // The size of each record id; ids not listed have no record.
    const std::pair<int, int> sizes[] = {
        {1, 20},  {2, 28},   {3, 100}, {4, 32},  {5, 32},  {6, 32},  {7, 32},    {8, 40},  {10, 16},
        {11, 28}, {12, 12},  {13, 32}, {14, 28}, {15, 56}, {16, 64}, {17, 1032}, {18, 50}, {19, 1792},
        {21, 80}, {22, 268}, {23, 32}, {24, 32}, {29, 32}, {30, 32}, {31, 32},   {32, 32}, {33, 40},
    };
    const CString f = Fresh();
    // The source must be at least as long as the largest record, 1792 bytes, because the write
    // takes the length from the id and is never told the buffer size.
    const auto data = Record(2000, 7);
    uint32_t end = 512;
    int entry = 0;
    for (const auto& [id, size] : sizes) {
        ASSERT_EQ(WriteSystemPara(f, id, data.data()), 1) << id;
        EXPECT_EQ(EntryOf(entry), std::make_tuple(uint16_t(id), uint16_t(size), end)) << id;
        end += uint32_t(size);
        ++entry;
        // The filler shows where the read stopped. A byte copied too far would be (7 + size) mod
        // 256, and no size in the table turns that into 0xEE, so an overrun can't hide.
        std::vector<unsigned char> back(2000, 0xEE);
        EXPECT_EQ(ReadSystemPara(f, id, back.data()), size);
        EXPECT_EQ(back[size_t(size)], 0xEE) << "read past the record of id " << id;
    }
    EXPECT_EQ(Bytes().size(), end);
    const std::string before = Bytes();
    // The gaps in the table are tried along with ids that don't fit 16 bits: 65536 + 8 would turn
    // into the valid id 8 if it were cut to 16 bits before the size is looked up.
    for (int id : {0, 9, 20, 25, 26, 27, 28, 34, 65535, 65536 + 8, -8})
        EXPECT_EQ(WriteSystemPara(f, id, data.data()), 0) << id;
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SysPara, MissingRecordsLeaveTheBufferUntouched) {
    const CString f = Fresh();
    unsigned char buffer[40];
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(ReadSystemPara(f, 8, buffer), 0);
    EXPECT_EQ(ReadSystemPara(CString(Suite("none.dat").c_str()), 8, buffer), 0);
    for (unsigned char c : buffer)
        EXPECT_EQ(c, 0x5A);
    // Writing needs an existing file. Only GetSystemParaFileName creates one, so a write to an
    // unknown path returns 0 and leaves nothing behind.
    EXPECT_EQ(WriteSystemPara(CString(Suite("none.dat").c_str()), 8, buffer), 0);
    EXPECT_FALSE(Exists("none.dat"));
}

TEST_F(SysPara, ReadsTheSmallerOfEntrySizeAndRecordSize) {
    std::string b(512, '\0');
    Put16(b, 0, 8), Put16(b, 2, 20), Put32(b, 4, 600);    // smaller than a unit record
    Put16(b, 8, 10), Put16(b, 10, 99), Put32(b, 12, 620); // larger than a language record
    // The second entry claims bytes 620 to 719, past the end at 700. Its read still succeeds,
    // because only the 16 bytes of the record are taken and they end at 636.
    b.resize(700, '\x11');
    Write("sysPara.dat", b);
    unsigned char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(ReadSystemPara(File(), 8, buffer), 20);
    EXPECT_EQ(buffer[19], 0x11);
    EXPECT_EQ(buffer[20], 0);
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(ReadSystemPara(File(), 10, buffer), 16);
    EXPECT_EQ(buffer[16], 0);
}

TEST_F(SysPara, TooSmallOrMisplacedAreasAreMovedToTheEnd) {
    std::string b(512, '\0');
    Put16(b, 0, 8), Put16(b, 2, 20), Put32(b, 4, 512);             // area too small for 40 bytes
    Put16(b, 8, 10), Put16(b, 10, 16), Put32(b, 12, 0);            // area inside the directory
    Put16(b, 16, 33), Put16(b, 18, 40), Put32(b, 20, 0xFFFFFFF0u); // area beyond the file
    // The file ends at 540, so the three moved areas follow one another from there: 540 + 40 =
    // 580, 580 + 16 = 596 and 596 + 40 = 636. The offset 0xFFFFFFF0 also tests the range check:
    // with 40 added in 32 bits it would wrap to 24 and seem to lie inside the file.
    b.resize(540, '\x22');
    Write("sysPara.dat", b);
    const auto unit = Record(40, 1), lang = Record(16, 60), speed = Record(40, 90);
    ASSERT_EQ(WriteSystemPara(File(), 8, unit.data()), 1);
    EXPECT_EQ(EntryOf(0), std::make_tuple(uint16_t(8), uint16_t(40), uint32_t(540)));
    EXPECT_EQ(Bytes().substr(512, 28), std::string(28, '\x22')) << "the old area is kept as it was";
    ASSERT_EQ(WriteSystemPara(File(), 10, lang.data()), 1);
    EXPECT_EQ(EntryOf(1), std::make_tuple(uint16_t(10), uint16_t(16), uint32_t(580)));
    ASSERT_EQ(WriteSystemPara(File(), 33, speed.data()), 1);
    EXPECT_EQ(EntryOf(2), std::make_tuple(uint16_t(33), uint16_t(40), uint32_t(596)));
    EXPECT_EQ(Bytes().size(), 636u);
    EXPECT_EQ(Get16(Bytes(), 24), 0) << "entry 3 stays free";
    unsigned char back[40];
    EXPECT_EQ(ReadSystemPara(File(), 33, back), 40);
    EXPECT_EQ(std::memcmp(back, speed.data(), 40), 0);
}

TEST_F(SysPara, FirstFreeEntryOrTheIdsEntryIsUsed) {
    // Entry 0 is free and entry 1 holds the id: the write takes entry 0, and reads find it first.
    std::string b(512, '\0');
    Put16(b, 8, 8), Put16(b, 10, 40), Put32(b, 12, 512);
    b.resize(552, '\x33');
    Write("sysPara.dat", b);
    const auto unit = Record(40, 1);
    ASSERT_EQ(WriteSystemPara(File(), 8, unit.data()), 1);
    // The scan stops at the first entry that is free or has the id, so the area of entry 1 isn't
    // reused and the new one goes to the end of the file, at 552.
    EXPECT_EQ(EntryOf(0), std::make_tuple(uint16_t(8), uint16_t(40), uint32_t(552)));
    unsigned char back[40];
    EXPECT_EQ(ReadSystemPara(File(), 8, back), 40);
    EXPECT_EQ(back[0], 1);
}

TEST_F(SysPara, FullDirectoryAndShortFilesRefuseWrites) {
    std::string full(512, '\0');
    for (int i = 0; i < 64; ++i)
        Put16(full, size_t(8 * i), uint16_t(100 + i)), Put16(full, size_t(8 * i + 2), 4),
            Put32(full, size_t(8 * i + 4), 512);
    const auto unit = Record(40, 1);
    // The full directory holds ids 100 to 163, so it has neither id 8 nor a free entry. The other
    // two files are too short for a directory: 511 bytes is one short, and the last is empty.
    for (const std::string& bytes : {full, std::string(511, '\0'), std::string()}) {
        Write("sysPara.dat", bytes);
        EXPECT_EQ(WriteSystemPara(File(), 8, unit.data()), 0) << bytes.size();
        EXPECT_EQ(Bytes(), bytes);
    }
    // A short directory reads as free entries, and a short area as no record.
    std::string shortDir(16, '\0');
    Put16(shortDir, 0, 8), Put16(shortDir, 2, 40), Put32(shortDir, 4, 0);
    Write("sysPara.dat", shortDir);
    unsigned char back[40] = {};
    EXPECT_EQ(ReadSystemPara(File(), 8, back), 0);
    std::string cut(512, '\0');
    Put16(cut, 0, 8), Put16(cut, 2, 40), Put32(cut, 4, 512);
    // The area needs bytes 512 to 552 but the file ends at 530. The 18 bytes present aren't
    // copied, as the untouched buffer shows.
    cut.resize(530, '\x44');
    Write("sysPara.dat", cut);
    std::memset(back, 0x5A, sizeof back);
    EXPECT_EQ(ReadSystemPara(File(), 8, back), 0);
    EXPECT_EQ(back[0], 0x5A);
}

TEST_F(SysPara, ReadOnlyFileIsNotReplaced) {
    // The folder stays writable while the file isn't, so a write that made a new file and renamed
    // it over the old one would get through. The test demands a refusal even so.
    const CString f = Fresh();
    ::chmod(dir.Path("sysPara.dat").c_str(), 0444);
    const auto unit = Record(40, 1);
    if (::geteuid() != 0) {
        EXPECT_EQ(WriteSystemPara(f, 8, unit.data()), 0);
    } else {
        // Root ignores file modes: the write is tried by a child that has given up root.
        ::chmod(dir.Path().c_str(), 0777); // the child may make files here, not write this one
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The order matters: once setuid has succeeded, the process may no longer change its
            // groups. The outcome travels in the exit status, since a failed expectation in the
            // child wouldn't reach the parent.
            const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(!dropped ? 2 : WriteSystemPara(f, 8, unit.data()) == 0 ? 0 : 1);
        }
        int status = 0;
        // Waiting also ensures that the child is done with the folder before the bytes and the
        // entries are checked below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write was accepted; 2: could not give up root";
    }
    EXPECT_EQ(Bytes(), std::string(512, '\0'));
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.Path()), {});
    EXPECT_EQ(entries, 1) << "no temporary file is left";
}

} // namespace
