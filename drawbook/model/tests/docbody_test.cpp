// The drawing's part of a document file: the body, then the guide lines, read only after bodies
// of versions above 101.
#include <gtest/gtest.h>

#include "drawbook/model/docbody.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/hintline.h"
#include "drawbook/model/tests/bodybytes.h"

namespace {

// Writes body and guide lines to memory and returns the bytes; the archive is closed first, since
// what it still buffers would be absent from the file's length.
std::string Store(CDrawBook& d, CHintLineSet& lines) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeBodyAndHintLines(ar, d, lines);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Rewinds the file before loading, as writing leaves the position at the end. The result is the
// serializer's own answer on whether everything was read.
bool Load(CDrawBook& d, CHintLineSet& lines, const std::string& bytes) {
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    return SerializeBodyAndHintLines(ar, d, lines);
}

int Count(const CHintLineSet& lines, int horizontal) {
    CArray<double, double> out;
    lines.GetHintLinePos(out, horizontal);
    return int(out.GetSize());
}

// A count of 70000 does not fit in 16 bits, so the list needs the long form; the two-line list
// after it keeps the short one.
TEST(DocumentFile, SeventyThousandGuideLinesFollowTheBodyWithTheCountEscape) {
    CDrawBook d;
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint p(0, 0), q(5, 5);
    d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(0, p, q, &attr), 0);
    CHintLineSet lines;
    CArray<double, double> many, few;
    for (int k = 0; k < 70000; ++k)
        many.Add(k * 0.5);
    few.Add(3);
    few.Add(1);
    lines.SetHintLinePos(many, 1);
    lines.SetHintLinePos(few, 0);
    const std::string bytes = Store(d, lines);
    const std::string body = WriteBody(d);
    // The body written alone must be an exact prefix, so that its size gives the offset of the
    // first list.
    ASSERT_EQ(bytes.compare(0, body.size(), body), 0);
    // The horizontal list: 0xFFFF, then the count as 32 bits.
    EXPECT_EQ(bytes.substr(body.size(), 6), std::string("\xFF\xFF\x70\x11\x01\x00", 6));
    // Six count bytes and 70000 doubles, then a two-byte count and two doubles.
    EXPECT_EQ(bytes.size(), body.size() + 6 + 70000 * 8 + 2 + 2 * 8);

    CDrawBook back;
    CHintLineSet read;
    // This line must be gone after loading: the count of 2 below leaves no room for it.
    read.AddNewHintLine(99, 0);
    Load(back, read, bytes);
    EXPECT_EQ(back.GetGraphSet()->GetGraphNumbers(), 1);
    ASSERT_EQ(Count(read, 1), 70000);
    EXPECT_EQ(read.GetHintLinePos(69999, 1), 69999 * 0.5);
    ASSERT_EQ(Count(read, 0), 2);
    // 3 was added before 1 and still comes first, so the lists are not sorted.
    EXPECT_EQ(read.GetHintLinePos(0, 0), 3);
}

TEST(DocumentFile, OlderBodiesHaveNoGuideLinesAndShortListsReadNothingMore) {
    for (int version : {100, 101, 102}) {
        SCOPED_TRACE(version);
        Bytes b;
        // The version and 252 zero bytes fill the 256 bytes the header announces.
        b.Header(1, 12, 256).I32(version).Zeros(252);
        b.Header(0, 12, 0);
        b.U16(1).F64(7).U16(0);
        CDrawBook d;
        CHintLineSet lines;
        // A line set beforehand shows that loading empties the lists even when the version has
        // none to read.
        lines.AddNewHintLine(5, 1);
        Load(d, lines, b.b);
        EXPECT_EQ(Count(lines, 1), version > 101 ? 1 : 0);
        EXPECT_EQ(Count(lines, 0), 0);
    }
    // A count larger than the bytes left: nothing of that list, nothing after it.
    Bytes b;
    b.Header(1, 12, 256).I32(115).Zeros(252);
    b.Header(0, 12, 0);
    // Three lines would take 24 bytes, but only 16 follow.
    b.U16(3).F64(1).F64(2);
    CDrawBook d;
    CHintLineSet lines;
    Load(d, lines, b.b);
    EXPECT_EQ(Count(lines, 1), 0);
    EXPECT_EQ(Count(lines, 0), 0);
}

TEST(DocumentFile, ReadingReportsEveryCutOfBodyOrGuideLines) {
    CDrawBook d;
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint p(0, 0), q(5, 5);
    d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(0, p, q, &attr), 0);
    CHintLineSet lines;
    lines.AddNewHintLine(4, 1);
    lines.AddNewHintLine(6, 0);
    const std::string bytes = Store(d, lines);
    for (size_t n = 0; n <= bytes.size(); ++n) {
        SCOPED_TRACE(n);
        CDrawBook back;
        CHintLineSet read;
        const bool whole = Load(back, read, bytes.substr(0, n));
        EXPECT_EQ(whole, n == bytes.size());
        // The two lists take the last 20 bytes, 2 for the count and 8 for the line each. A cut
        // before them falls in the body and must leave no lines; a later cut may keep the first
        // list.
        if (!whole && n < bytes.size() - 20) EXPECT_EQ(Count(read, 1) + Count(read, 0), 0);
    }
}

} // namespace
