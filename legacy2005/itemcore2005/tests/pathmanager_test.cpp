// The path manager stand-in: what WriteEle writes, ReadEle reads back; a damaged record ends the
// body and leaves the element's path as it was.
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/tests/bodybytes.h"
#include "legacy2005/itemcore2005/pathmanager.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace itemcore2005 {
namespace {

std::string Written(CPathManager& m, int id) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m.WriteEle(ar, id);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Reads a record; false when it ended the body.
bool Read(CPathManager& m, int id, const std::string& bytes) {
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        m.ReadEle(ar, id, 207);
    } catch (CBodyEnd&) {
        return false;
    }
    return ar.GetRemaining() == 0;
}

TEST(PathManager, WhatIsWrittenReadsBackTheSame) {
    CPathManager m;
    CRingArray rings;
    rings.Add(CDRect(0, 0, 2, 3), nullptr);
    rings.Add(CDRect(5, 5, 6, 6), nullptr);
    m.RecalcPath(4, rings);
    m.RecalcPath(5, rings);
    m.SetEleDirty(5);
    for (int id : {4, 5, 6}) {
        SCOPED_TRACE(id);
        const std::string bytes = Written(m, id);
        CPathManager back;
        ASSERT_TRUE(Read(back, 9, bytes));
        EXPECT_EQ(back.IsEleDirty(9), m.IsEleDirty(id));
        EXPECT_EQ(back.GetPath(9)->GetRingNumbers(), id == 6 ? 0 : 2);
        EXPECT_EQ(Written(back, 9), bytes);
    }
}

TEST(PathManager, DamagedRecordsEndTheBodyAndChangeNothing) {
    CPathManager m;
    CRingArray rings;
    rings.Add(CDRect(0, 0, 2, 3), nullptr);
    m.RecalcPath(4, rings);
    const std::string good = Written(m, 4);
    Bytes twoRings;
    twoRings.I32(0).U16(2).U16(0).I32(1); // two rings announced, one figure count given
    const std::string cases[] = {
        "",
        good.substr(0, 3),
        good.substr(0, 4),
        good.substr(0, good.size() - 1),
        Bytes().I32(2).U16(0).U16(0).b, // a dirty mark other than 0 or 1
        twoRings.b,
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad.size());
        CPathManager target;
        target.RecalcPath(1, rings);
        EXPECT_FALSE(Read(target, 1, bad));
        EXPECT_EQ(target.IsEleDirty(1), 0);
        EXPECT_EQ(target.GetPath(1)->GetRingNumbers(), 1);
    }
}

} // namespace
} // namespace itemcore2005
