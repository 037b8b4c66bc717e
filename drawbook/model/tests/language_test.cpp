/*
 * Checks the language records kept in language.dat, both through the access functions and against
 * the raw bytes. The file is an 8-byte header, version 101 and a slot count, followed by records
 * of 1010 bytes: 50 for the language info and 960 for its change table. A record's id is its slot
 * number, and removal marks the slot with id -1 instead of shortening the file, so later additions
 * can reuse it. Further tests feed in hand-built files whose count disagrees with their length.
 */
#include "drawbook/model/language.h"

#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/wordinfo.h"

namespace {

class LanguageFile : public ProgramFolderTest {
protected:
    static tagLANGUAGEINFO Info(const char* name, int16_t langId = 0x401) {
        tagLANGUAGEINFO info{};
        // strncpy fills the rest of the field with zeros, so whole structures can be compared with
        // memcmp later.
        std::strncpy(info.name, name, sizeof info.name);
        info.langId = langId;
        info.codeType = 1;
        info.contextual = 1;
        info.charSet = 178;
        info.cellHeight = 24;
        info.cellWidth = 12;
        return info;
    }
    std::string File() const { return Read("language.dat"); }
    // The result counts slots, removed ones included; the two arrays receive only the live
    // records.
    int Count() {
        CStringArray names;
        CWordArray ids;
        return ReadAllLanguageInfo(names, ids);
    }
};

TEST_F(LanguageFile, RecordsRoundTripAndRemovedSlotsAreTakenAgain) {
    tagWEICHANGETABLE table{};
    table.entry[0] = {'b', {1, 2, 3, 4}, 0, 1};
    tagLANGUAGEINFO arabic = Info("Arabic"), hebrew = Info("Hebrew", 0x40D), thai = Info("Thai");
    EXPECT_EQ(AddLangInfo(arabic, &table), 0);
    EXPECT_EQ(AddLangInfo(hebrew, nullptr), 1);
    std::string bytes = File();
    ASSERT_EQ(bytes.size(), 8u + 2 * 1010);
    EXPECT_EQ(Get32(bytes, 0), 101u);
    EXPECT_EQ(Get32(bytes, 4), 2u);
    // The second record starts at 8 + 1010 = 1018, with its id at byte 0, langId at 4, the name at
    // 18 and the table at 50.
    EXPECT_EQ(Get32(bytes, 8 + 1010), 1u);
    EXPECT_EQ(Get16(bytes, 8 + 1010 + 4), 0x40D);
    EXPECT_EQ(bytes.substr(8 + 1010 + 18, 7), std::string("Hebrew\0", 7));
    // A null table is stored as zeros, so records keep one fixed size.
    EXPECT_EQ(bytes.substr(8 + 1010 + 50, 960), std::string(960, '\0'));
    EXPECT_EQ(uint8_t(bytes[58]), 'b');
    EXPECT_EQ(Get32(bytes, 58 + 6), 1u);

    tagLANGUAGEINFO read{};
    EXPECT_EQ(GetLangInfobyLanguageName(read, "Hebrew"), 1);
    // The comparison covers the id too: Info left it 0, and AddLangInfo set it to the slot number
    // 1.
    EXPECT_EQ(std::memcmp(&read, &hebrew, sizeof read), 0);
    tagWEICHANGETABLE back{};
    EXPECT_EQ(GetChangeTable("Arabic", &back), 0);
    EXPECT_EQ(std::memcmp(&back, &table, sizeof back), 0);

    EXPECT_EQ(RemoveLangInfo(0), 0);
    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(ReadAllLanguageInfo(names, ids), 2);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], "Hebrew");
    EXPECT_EQ(ids[0], 1);
    // Lookup by name passes over a removed slot, while lookup by id still succeeds and shows the
    // old name with id -1.
    EXPECT_EQ(GetChangeTable("Arabic", &back), -1);
    EXPECT_EQ(GetLangInfobyLanguageID(read, 0), 0);
    EXPECT_EQ(int(read.id), -1);
    EXPECT_EQ(std::string(read.name), "Arabic");
    // The removed slot is taken again; the count stays.
    EXPECT_EQ(AddLangInfo(thai, nullptr), 0);
    EXPECT_EQ(int(thai.id), 0);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(GetLangInfobyLanguageName(read, "Thai"), 0);
    EXPECT_EQ(GetChangeTable(0, &back), 0);
    const tagWEICHANGETABLE zero{};
    // Reusing the slot with a null table wipes the entry that Arabic had left there.
    EXPECT_EQ(std::memcmp(&back, &zero, sizeof back), 0);
}

TEST_F(LanguageFile, IdsOutsideTheRecordsChangeNothing) {
    tagLANGUAGEINFO info = Info("Arabic");
    AddLangInfo(info, nullptr);
    const std::string before = File();
    tagLANGUAGEINFO other = Info("Other");
    tagWEICHANGETABLE table{};
    // With one record held, 1 is the first id past the end and -1 equals the mark of a removed
    // slot.
    for (int id : {1, -1, 1000}) {
        EXPECT_EQ(ChangLangInfo(id, other, nullptr), -1);
        EXPECT_EQ(RemoveLangInfo(id), -1);
        EXPECT_EQ(GetLangInfobyLanguageID(other, id), -1);
        EXPECT_EQ(GetChangeTable(id, &table), -1);
    }
    EXPECT_EQ(File(), before);
    EXPECT_EQ(ChangLangInfo(0, other, nullptr), 0);
    EXPECT_EQ(GetLangInfobyLanguageName(info, "Other"), 0);
}

TEST_F(LanguageFile, LongNamesAreCutToFifteenCharacters) {
    tagLANGUAGEINFO info = Info("");
    // Fills the whole field and leaves no terminator, so the stored name has to be cut to make
    // room for one.
    std::memset(info.name, 'x', sizeof info.name);
    AddLangInfo(info, nullptr);
    tagLANGUAGEINFO read{};
    EXPECT_EQ(GetLangInfobyLanguageName(read, CString(std::string(15, 'x').c_str())), 0);
    EXPECT_EQ(read.name[15], 0);
}

TEST_F(LanguageFile, CountsBeyondTheFileAndShortFiles) {
    // A fresh file is created with the version and no records.
    EXPECT_EQ(Count(), 0);
    // 0x65 is 101 in little-endian order; the explicit length keeps the zero bytes in the string.
    EXPECT_EQ(File(), std::string("\x65\0\0\0\0\0\0\0", 8));
    struct Case {
        int32_t count;
        size_t records; // whole records present
        size_t extra;   // bytes of a further record
        // The smaller of count and whole records, with a negative count taken as 0. In the last
        // case 1009 extra bytes are one short of a second record, so 1 is held.
        int held;
    } cases[] = {{5, 2, 0, 2}, {3, 2, 500, 2}, {-4, 2, 0, 0}, {2, 2, 0, 2}, {0x7FFFFFFF, 1, 1009, 1}};
    for (const Case& k : cases) {
        std::string bytes(8 + 1010 * k.records + k.extra, '\0');
        Put32(bytes, 0, 101);
        Put32(bytes, 4, uint32_t(k.count));
        for (size_t i = 0; i < k.records; ++i) {
            Put32(bytes, 8 + 1010 * i, uint32_t(i));
            bytes[8 + 1010 * i + 18] = char('A' + i);
        }
        Write("language.dat", bytes);
        EXPECT_EQ(Count(), k.held) << k.count;
        tagLANGUAGEINFO read{};
        // Ids start at 0, so the number held is the first id out of range.
        EXPECT_EQ(GetLangInfobyLanguageID(read, k.held), -1);
        EXPECT_EQ(GetLangInfobyLanguageName(read, "C"), -1);
        // A new record goes after the last whole one.
        tagLANGUAGEINFO info = Info("New");
        EXPECT_EQ(AddLangInfo(info, nullptr), k.held);
        EXPECT_EQ(Count(), k.held + 1);
        EXPECT_EQ(GetLangInfobyLanguageName(read, "New"), k.held);
    }
    // Sizes below the 8-byte header: nothing, a cut version and a cut count. The 0x01 filling
    // would give a nonzero count if the partial bytes were used.
    for (size_t size : {0u, 3u, 7u}) {
        Write("language.dat", std::string(size, '\x01'));
        EXPECT_EQ(Count(), 0) << size;
    }
}

TEST_F(LanguageFile, FontChoiceFillsTheCharacterSetFields) {
    FONTSTRUCT font;
    ClearFontStruct(font);
    font.charSet = 178;
    font.langId = 0x401;
    font.codeType = 1;
    font.contextual = 1;
    font.cellHeight = 30;
    font.cellWidth = 15;
    std::strcpy(font.langName, "Arabic");
    tagLANGUAGEINFO info{};
    // SetLangInfo must leave id and reserved alone, so both get values that would show an
    // overwrite.
    info.id = 7;
    info.reserved[3] = 9;
    SetLangInfo(info, font);
    EXPECT_EQ(int(info.id), 7);
    EXPECT_EQ(info.reserved[3], 9);
    EXPECT_EQ(int(info.charSet), 178);
    EXPECT_EQ(int(info.langId), 0x401);
    EXPECT_EQ(int(info.codeType), 1);
    EXPECT_EQ(int(info.contextual), 1);
    EXPECT_EQ(int(info.cellHeight), 30);
    EXPECT_EQ(int(info.cellWidth), 15);
    EXPECT_STREQ(info.name, "Arabic");
}

} // namespace
