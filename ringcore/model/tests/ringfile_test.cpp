// The stored forms of a ring set: document record, ring file record, old ring record and
// graph-library record. Expected bytes are worked out by hand from the record layouts.

#include <gtest/gtest.h>

#include <functional>

#include "ringcore/model/tests/ringfiles_util.h"

using namespace ringfiles_test;

namespace {

// Ring 0: a line (1, 2) -> (3, 4) with last word 7 and attribute word 5; ring 1: a whole circle
// of radius 2 about the origin with attribute word 0x1234.
void MakeSmallSet(CRingArray& set) {
    tagFIGURE line = Line(CDPoint(1, 2), CDPoint(3, 4));
    line.lastWord = 7;
    AddRing(set, {line});
    AddRing(set, {Ellipse(CDPoint(0, 0), 2, 2)});
    set.SetRingAttr(0, 5);
    set.SetRingAttr(1, 0x1234);
}

const char* const kLineRecord = // type 1, P0 (1, 2), P1, P2 zero, P3 (3, 4), direction 0, last 7
    "0100 000000000000f03f 0000000000000040 0000000000000000 0000000000000000"
    "     0000000000000000 0000000000000000 0000000000000840 0000000000001040 0000 0700";
const char* const kCircleRecord = // type 6, P0 (2, 0), P1, P2 zero, P3 (2, 0), direction 1
    "0600 0000000000000040 0000000000000000 0000000000000000 0000000000000000"
    "     0000000000000000 0000000000000000 0000000000000040 0000000000000000 0100 0000";

// A set with every figure type, both arc directions, last words and attribute words.
void MakeMixedSet(CRingArray& set, uint64_t seed) {
    Rng rng(seed);
    auto pt = [&] { return CDPoint(rng.Uniform(-50, 50), rng.Uniform(-50, 50)); };
    for (int r = 0; r < 4; ++r) {
        CFigureArray ring;
        const int n = 1 + int(rng.Uniform(0, 5));
        for (int k = 0; k < n; ++k) {
            tagFIGURE f;
            switch ((r + k) % 5) {
            case 0:
                f = Line(pt(), pt());
                break;
            case 1:
                f = Bezier(pt(), pt(), pt(), pt());
                break;
            case 2:
                f = Ellipse(pt(), 7, 3, rng.Uniform(0, 6));
                break;
            case 3:
                f = Arc(pt(), 5, 5, 0, rng.Uniform(0, 3), rng.Uniform(3, 6), 1);
                break;
            default:
                f = Arc(pt(), 9, 4, rng.Uniform(0, 6), rng.Uniform(0, 3), rng.Uniform(3, 6), 0);
                break;
            }
            f.lastWord = WORD(rng.Uniform(0, 65535));
            ring.Add(f);
        }
        set.AddNewRing(ring);
        set.SetRingAttr(r, int(rng.Uniform(0, 65535)));
    }
}

Bytes WriteDocument(const CRingArray& set) {
    return Store([&](CArchive& ar) { set.WriteToFile(ar); });
}

// Reads a document record from the bytes; the count consumed, or -1 when it throws endOfFile.
long ReadDocument(CRingArray& set, const Bytes& bytes) {
    ByteFile file(bytes);
    CArchive ar(&file.File(), CArchive::load);
    try {
        return long(set.ReadFromFile(ar));
    } catch (CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        return -1;
    }
}

bool ReadTuKu(CRingArray& set, const Bytes& bytes, double height, double width, int flag, const char* code) {
    ByteFile file(bytes);
    CArchive ar(&file.File(), CArchive::load);
    try {
        set.LoadTuKu(ar, height, width, flag, code);
        return true;
    } catch (CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        return false;
    }
}

Bytes WriteTuKu(const CRingArray& set, int flag, const char* code) {
    return Store([&](CArchive& ar) { set.SaveTuKu(ar, flag, code); });
}

void ExpectPoint(CDPoint p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

} // namespace

TEST(RingFileDocumentRecord, BytesMatchTheHandWorkedLayout) {
    CRingArray set;
    MakeSmallSet(set);
    const Bytes expected = Builder()
                               .Raw(Hex("0200 0200"))
                               .Raw(Hex("01000000"))
                               .Raw(Hex(kLineRecord))
                               .Raw(Hex("01000000"))
                               .Raw(Hex(kCircleRecord))
                               .Raw(Hex("0500 3412"))
                               .Get();
    ASSERT_EQ(expected.size(), 156u);
    DWORD written = 0;
    const Bytes bytes = Store([&](CArchive& ar) { written = set.WriteToFile(ar); });
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written, 156u);

    CRingArray back;
    EXPECT_EQ(ReadDocument(back, bytes), 156);
    EXPECT_EQ(Snapshot(back), Snapshot(set));
    EXPECT_EQ(WriteDocument(back), bytes);
}

TEST(RingFileDocumentRecord, SizesOfTheListedCases) {
    CRingArray empty;
    const Bytes four = WriteDocument(empty);
    EXPECT_EQ(four, Hex("0000 0000"));
    CRingArray none;
    EXPECT_EQ(ReadDocument(none, four), 4);
    EXPECT_EQ(none.GetRingNumbers(), 0);

    CRingArray square;
    square.Add(CDRect(0, 0, 1, 1), nullptr);
    DWORD written = 0;
    const Bytes bytes = Store([&](CArchive& ar) { written = square.WriteToFile(ar); });
    EXPECT_EQ(written, 290u);
    EXPECT_EQ(bytes.size(), 290u);
}

TEST(RingFileDocumentRecord, MixedSetsAndLongRingsRoundTripByteForByte) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        CRingArray set;
        MakeMixedSet(set, seed);
        const Bytes bytes = WriteDocument(set);
        CRingArray back;
        EXPECT_EQ(ReadDocument(back, bytes), long(bytes.size()));
        EXPECT_EQ(Snapshot(back), Snapshot(set));
        EXPECT_EQ(WriteDocument(back), bytes);
    }
    // 600 figures cross the 457-record blocks of the reader and the writer.
    CFigureArray ring;
    for (int k = 0; k < 600; ++k)
        ring.Add(Line(CDPoint(k, 0), CDPoint(k + 1, k % 7)));
    CRingArray set;
    set.AddNewRing(ring);
    const Bytes bytes = WriteDocument(set);
    EXPECT_EQ(bytes.size(), 4u + 4 + 600 * 70 + 2);
    CRingArray back;
    EXPECT_EQ(ReadDocument(back, bytes), long(bytes.size()));
    EXPECT_EQ(Snapshot(back), Snapshot(set));
}

TEST(RingFileDocumentRecord, ReadingAppendsAndTakesCountsAsTheyStand) {
    // Ring 0 has count -3 (no ring, nothing more read for it), ring 1 one line; two attribute
    // words, which go to the set's words in order whatever the ring count.
    const Bytes bytes = Builder()
                            .U16(2)
                            .U16(2)
                            .I32(-3)
                            .I32(1)
                            .Figure(1, {0, 0}, {}, {}, {5, 5}, 0, true)
                            .U16(11)
                            .U16(22)
                            .Get();
    CRingArray set;
    set.AddLine(CDPoint(9, 9), CDPoint(8, 8));
    EXPECT_EQ(ReadDocument(set, bytes), long(bytes.size()));
    ASSERT_EQ(set.GetRingNumbers(), 2);
    ExpectPoint(set.GetFigure(1, 0).P3, 5, 5);
    EXPECT_EQ(set.GetRingAttr(0), 11);
    EXPECT_EQ(set.GetRingAttr(1), 22);

    // More words than rings: they are all kept, and the ring count is unchanged.
    const Bytes extra =
        Builder().U16(1).U16(3).I32(1).Figure(1, {}, {}, {}, {1, 0}, 0, true).U16(1).U16(2).U16(3).Get();
    CRingArray three;
    EXPECT_EQ(ReadDocument(three, extra), long(extra.size()));
    EXPECT_EQ(three.GetRingNumbers(), 1);
    EXPECT_EQ(three.m_ringAttr.GetSize(), 3);
    EXPECT_EQ(three.GetRingAttr(2), 3);
}

// Every reader, for every strict prefix of a valid record and for counts that pass the bytes
// left, fails and leaves the set as it was.
TEST(RingFileReaders, RejectTruncatedRecordsAndLeaveTheSetUnchanged) {
    CRingArray source;
    MakeMixedSet(source, 9);
    const Bytes document = WriteDocument(source);
    const Bytes ringFile = StoreFile([&](CFile& f) { source.SaveTo(f); });
    const Bytes old = Builder()
                          .U16(2)
                          .U16(1)
                          .Figure(1, {0, 0}, {}, {}, {1, 1}, 0, false)
                          .U16(2)
                          .Figure(5, {2, 0}, {0, 0}, {0, 0}, {2, 0}, 1, false)
                          .Figure(14, {0, 0}, {1, 2}, {3, 4}, {5, 6}, 0, false)
                          .Get();
    const Bytes tuku = WriteTuKu(source, 1, "AB");

    struct Reader {
        const char* name;
        const Bytes* record;
        std::function<bool(CRingArray&, const Bytes&)> read;
    };
    const Reader readers[] = {
        {"ReadFromFile", &document, [](CRingArray& s, const Bytes& b) { return ReadDocument(s, b) >= 0; }},
        {"LoadFrom", &ringFile,
         [](CRingArray& s, const Bytes& b) {
             ByteFile f(b);
             return s.LoadFrom(f.File()) != FALSE;
         }},
        {"LoadFromOld", &old,
         [](CRingArray& s, const Bytes& b) {
             ByteFile f(b);
             return s.LoadFromOld(f.File()) != FALSE;
         }},
        {"LoadTuKu", &tuku, [](CRingArray& s, const Bytes& b) { return ReadTuKu(s, b, 10, 10, 1, "AB"); }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        CRingArray whole;
        EXPECT_TRUE(r.read(whole, *r.record));
        EXPECT_GT(whole.GetRingNumbers(), 0);
        for (size_t len = 0; len < r.record->size(); ++len) {
            CRingArray set;
            set.AddLine(CDPoint(1, 1), CDPoint(2, 3));
            set.SetRingAttr(0, 77);
            const std::string before = Snapshot(set);
            const Bytes cut(r.record->begin(), r.record->begin() + std::ptrdiff_t(len));
            EXPECT_FALSE(r.read(set, cut)) << "prefix of " << len << " bytes";
            EXPECT_EQ(Snapshot(set), before) << "prefix of " << len << " bytes";
        }
    }
}

TEST(RingFileReaders, RejectCountsLargerThanTheBytesLeft) {
    const Bytes figure = Builder().Figure(1, {}, {}, {}, {1, 1}, 0, true).Get();
    const Bytes oldFigure = Builder().Figure(1, {}, {}, {}, {1, 1}, 0, false).Get();
    struct Case {
        const char* name;
        int form; // 1 document, 2 ring file, 3 old record
        Bytes bytes;
    };
    const Case cases[] = {
        {"figure count above the bytes", 1, Builder().U16(1).U16(0).I32(2).Raw(figure).Get()},
        {"figure count of int32 max", 1, Builder().U16(1).U16(0).I32(0x7FFFFFFF).Raw(figure).Get()},
        {"figure count above 65535", 1, Builder().U16(1).U16(0).I32(65536).Raw(figure).Get()},
        {"ring count above the rings", 1, Builder().U16(3).U16(0).I32(1).Raw(figure).Get()},
        {"attribute words above the bytes", 1, Builder().U16(1).U16(0xFFFF).I32(1).Raw(figure).U16(1).Get()},
        {"ring file figure count", 2, Builder().U16(1).U16(0xFFFF).Raw(figure).Get()},
        {"ring file ring count", 2, Builder().U16(0).U16(0xFFFF).U16(0).U16(1).Raw(figure).Get()},
        {"ring file attribute words", 2, Builder().U16(0).U16(1).U16(500).U16(1).Raw(figure).U16(3).Get()},
        {"old record figure count", 3, Builder().U16(1).U16(0xFFFF).Raw(oldFigure).Get()},
        {"old record ring count", 3, Builder().U16(40000).U16(1).Raw(oldFigure).Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRingArray set;
        set.AddLine(CDPoint(4, 4), CDPoint(5, 5));
        const std::string before = Snapshot(set);
        bool ok;
        if (c.form == 1) {
            ok = ReadDocument(set, c.bytes) >= 0;
        } else {
            // The record starts after three bytes of something else; a failed read puts the
            // file back there.
            Bytes withLead = Builder().U16(0xABCD).Get();
            withLead.push_back(0xEF);
            withLead.insert(withLead.end(), c.bytes.begin(), c.bytes.end());
            ByteFile f(withLead);
            f.File().Seek(3, CFile::begin);
            ok = (c.form == 2 ? set.LoadFrom(f.File()) : set.LoadFromOld(f.File())) != FALSE;
            EXPECT_EQ(f.File().GetPosition(), 3u);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(Snapshot(set), before);
    }
}

TEST(RingFileDocumentRecord, WriterRefusesMoreRingsThanSixteenBitsHold) {
    CRingArray set;
    CFigureArray empty;
    for (int i = 0; i < 65536; ++i)
        set.AddNewRing(empty);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_THROW(set.WriteToFile(ar), CArchiveException);
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 0u);
    CMemFile ringFile;
    EXPECT_THROW(set.SaveTo(ringFile), CFileException);
    EXPECT_EQ(ringFile.GetLength(), 0u);
}

TEST(RingFileRecord, BytesMatchTheHandWorkedLayout) {
    CRingArray set;
    MakeSmallSet(set);
    const Bytes expected = Builder()
                               .Raw(Hex("0000 0200 0200"))
                               .Raw(Hex("0100"))
                               .Raw(Hex(kLineRecord))
                               .Raw(Hex("0100"))
                               .Raw(Hex(kCircleRecord))
                               .Raw(Hex("0500 3412"))
                               .Get();
    ASSERT_EQ(expected.size(), 154u);
    EXPECT_EQ(StoreFile([&](CFile& f) { set.SaveTo(f); }), expected);

    // Read back: the stored whole ellipse (6) comes back as an arc (7), every direction word 0.
    CRingArray back;
    ByteFile f(expected);
    ASSERT_TRUE(back.LoadFrom(f.File()));
    ASSERT_EQ(back.GetRingNumbers(), 2);
    EXPECT_EQ(back.GetFigure(0, 0).type, FIGURE_LINE);
    EXPECT_EQ(back.GetFigure(0, 0).lastWord, 7);
    EXPECT_EQ(back.GetFigure(1, 0).type, FIGURE_ARC);
    EXPECT_EQ(back.GetFigure(1, 0).direction, 0);
    EXPECT_EQ(back.GetRingAttr(0), 5);
    EXPECT_EQ(back.GetRingAttr(1), 0x1234);
    EXPECT_EQ(f.File().GetPosition(), 154u);
}

TEST(RingFileRecord, PureSetsRoundTripByteForByte) {
    // What the user library stores: lines and Bezier pieces only, with their attribute words.
    CRingArray set;
    Rng rng(4);
    for (int r = 0; r < 3; ++r) {
        CFigureArray ring;
        for (int k = 0; k < 5; ++k) {
            tagFIGURE f = k % 2 ? Line(CDPoint(k, r), CDPoint(k + 1, r * 2))
                                : Bezier(CDPoint(rng.Uniform(0, 9), 1), CDPoint(2, rng.Uniform(0, 9)),
                                         CDPoint(3, 3), CDPoint(rng.Uniform(0, 9), 4));
            f.lastWord = WORD(100 + k);
            ring.Add(f);
        }
        set.AddNewRing(ring);
        set.SetRingAttr(r, 9 - r);
    }
    const Bytes bytes = StoreFile([&](CFile& f) { set.SaveTo(f); });
    EXPECT_EQ(bytes.size(), 6u + 3 * (2 + 5 * 70) + 6);
    CRingArray back;
    ByteFile f(bytes);
    ASSERT_TRUE(back.LoadFrom(f.File()));
    EXPECT_EQ(Snapshot(back), Snapshot(set));
    EXPECT_EQ(StoreFile([&](CFile& g) { back.SaveTo(g); }), bytes);
}

TEST(RingFileRecord, VariantWithoutAttributeWordsAndTheEmptySet) {
    // A set whose attribute words are gone is written with the head R alone.
    CRingArray set;
    set.AddLine(CDPoint(0, 0), CDPoint(1, 0));
    set.m_ringAttr.RemoveAll();
    const Bytes bytes = StoreFile([&](CFile& f) { set.SaveTo(f); });
    EXPECT_EQ(bytes, Builder().U16(1).U16(1).Figure(1, {0, 0}, {}, {}, {1, 0}, 0, true).Get());
    CRingArray back;
    ByteFile f(bytes);
    ASSERT_TRUE(back.LoadFrom(f.File()));
    ASSERT_EQ(back.GetRingNumbers(), 1);
    EXPECT_EQ(back.GetRingAttr(0), 0);
    ExpectPoint(back.GetFigure(0, 0).P3, 1, 0);

    // An empty set is written as the head 0, 0, 0 and reads back as an empty set, with the
    // file after the record.
    CRingArray empty;
    const Bytes head = StoreFile([&](CFile& g) { empty.SaveTo(g); });
    EXPECT_EQ(head, Hex("0000 0000 0000"));
    Bytes two = head;
    two.insert(two.end(), bytes.begin(), bytes.end());
    ByteFile g(two);
    CRingArray none;
    ASSERT_TRUE(none.LoadFrom(g.File()));
    EXPECT_EQ(none.GetRingNumbers(), 0);
    ASSERT_TRUE(none.LoadFrom(g.File()));
    EXPECT_EQ(none.GetRingNumbers(), 1);
}

TEST(RingFileRecord, ReaderRenumbersTypesAndClearsDirections) {
    const Bytes bytes = Builder()
                            .U16(0)
                            .U16(2)
                            .U16(0)
                            .U16(4)
                            .Figure(5, {2, 0}, {0, 0}, {0, 0}, {2, 0}, 1, true, 9)
                            .Figure(6, {2, 0}, {0, 0}, {0, 0}, {0, 2}, 1, true)
                            .Figure(7, {0, 2}, {0, 0}, {0, 0}, {-2, 0}, 1, true)
                            .Figure(14, {0, 0}, {1, 1}, {2, 1}, {3, 0}, 1, true)
                            .U16(0)
                            .Get();
    CRingArray set;
    ByteFile f(bytes);
    ASSERT_TRUE(set.LoadFrom(f.File()));
    ASSERT_EQ(set.GetRingNumbers(), 1); // the ring of 0 figures adds nothing
    const WORD types[4] = {6, 7, 7, 13};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(set.GetFigure(0, k).type, types[k]);
        EXPECT_EQ(set.GetFigure(0, k).direction, 0);
    }
    EXPECT_EQ(set.GetFigure(0, 0).lastWord, 9);
}

TEST(RingFileOldRecord, ReadsHandMadeRecords) {
    const Bytes bytes = Builder()
                            .U16(3)
                            .U16(2)
                            .Figure(5, {2, 0}, {0, 0}, {0, 0}, {2, 0}, 1, false)
                            .Figure(6, {2, 0}, {0, 0}, {0, 0}, {0, 2}, 0, false)
                            .U16(0)
                            .U16(2)
                            .Figure(14, {0, 0}, {1, 1}, {2, 1}, {3, 0}, 3, false)
                            .Figure(1, {3, 0}, {}, {}, {0, 0}, 0, false)
                            .Get();
    EXPECT_EQ(bytes.size(), 2u + 2 + 2 * 68 + 2 + 2 + 2 * 68);
    CRingArray set;
    ByteFile f(bytes);
    ASSERT_TRUE(set.LoadFromOld(f.File()));
    // Every ring is appended, also the one of no figures.
    ASSERT_EQ(set.GetRingNumbers(), 3);
    EXPECT_EQ(set.GetRingFigureNumber(1), 0);
    const tagFIGURE e = set.GetFigure(0, 0), a = set.GetFigure(0, 1), b = set.GetFigure(2, 0),
                    l = set.GetFigure(2, 1);
    EXPECT_EQ(e.type, FIGURE_ELLIPSE);
    EXPECT_EQ(e.direction, 1);
    EXPECT_EQ(a.type, FIGURE_ARC);
    EXPECT_EQ(a.direction, 0);
    ExpectPoint(a.P3, 0, 2);
    EXPECT_EQ(b.type, FIGURE_BEZIER);
    EXPECT_EQ(b.direction, 3);
    ExpectPoint(b.P2, 2, 1);
    EXPECT_EQ(l.type, FIGURE_LINE);
    for (const tagFIGURE& g : {e, a, b, l})
        EXPECT_EQ(g.lastWord, 0);
    EXPECT_EQ(f.File().GetPosition(), bytes.size());
}

TEST(RingFileGraphLibraryRecord, BytesMatchTheHandWorkedLayout) {
    CRingArray line;
    line.AddLine(CDPoint(0, 0), CDPoint(10, 5));
    // Box (-1, -1) .. (11, 6), factor min(60000 / 12, 60000 / 7) = 5000.
    const char* coords = "8813 8813 d8d6 3075";
    // Key of "AB": 0x4142; type 1 is stored as 0x4143.
    EXPECT_EQ(WriteTuKu(line, 1, "AB"), Hex(std::string("0100 4341 ") + coords + " 0000 0000"));
    // The built-in key.
    const WORD builtin = WORD(CRingArray::TUKU_BUILTIN_KEY ^ 1);
    EXPECT_EQ(WriteTuKu(line, 0, "AB"), Builder().U16(1).U16(builtin).Raw(Hex(coords)).U16(0).U16(0).Get());
    // A second character of 128 or more fills the key's high byte with ones: 0xFF90.
    const char high[2] = {'A', char(0x90)};
    EXPECT_EQ(WriteTuKu(line, 1, high), Hex(std::string("0100 91ff ") + coords + " 0000 0000"));

    // A circle of radius 5 about (5, 5): nine words, the direction word last.
    CRingArray circle;
    circle.AddEllipse(CDPoint(5, 5), 5, 5, 0);
    EXPECT_EQ(WriteTuKu(circle, 1, "AB"),
              Hex("0100 4441 d8d6 3075 3075 3075 3075 3075 d8d6 3075 0100 0000 0000"));
    // A Bezier: eight words.
    CRingArray bezier;
    AddRing(bezier, {Bezier(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0))});
    EXPECT_EQ(WriteTuKu(bezier, 1, "AB"), Hex("0100 4f41 8813 8813 8813 d8d6 d8d6 d8d6 d8d6 8813 0000 0000"));
}

TEST(RingFileGraphLibraryRecord, ReadsAndScalesTheListedExample) {
    const Bytes bytes = Hex("0100 4341 8813 8813 d8d6 3075 0000 0000");
    CRingArray set;
    ASSERT_TRUE(ReadTuKu(set, bytes, 7, 12, 1, "AB"));
    ASSERT_EQ(set.GetRingNumbers(), 1);
    const tagFIGURE f = set.GetFigure(0, 0);
    EXPECT_EQ(f.type, FIGURE_LINE);
    ExpectPoint(f.P0, 1.2, 1.2);
    ExpectPoint(f.P3, 13.2, 7.2);
    EXPECT_EQ(f.direction, 0);
    EXPECT_EQ(f.lastWord, 0);

    // With the wrong key the type word is no line: it announces eight words, which run past the
    // end of the record.
    CRingArray other;
    EXPECT_FALSE(ReadTuKu(other, bytes, 7, 12, 0, "AB"));
    EXPECT_EQ(other.GetRingNumbers(), 0);

    // A record whose first ring has no figures is an empty set.
    CRingArray empty;
    ASSERT_TRUE(ReadTuKu(empty, Hex("0300 0000 4341 8813 8813 d8d6 3075 0000 0000"), 7, 12, 1, "AB"));
    EXPECT_EQ(empty.GetRingNumbers(), 0);
}

TEST(RingFileGraphLibraryRecord, FlatBoxesScaleByTheOtherSide) {
    // A vertical Bezier has no width: the height alone gives the factor (10 / 50000).
    CRingArray vertical;
    ASSERT_TRUE(ReadTuKu(vertical, Hex("0100 4f41 8813 8813 8813 204e 8813 409c 8813 d8d6 0000 0000"), 10, 3,
                         1, "AB"));
    ExpectPoint(vertical.GetFigure(0, 0).P0, 1, 1);
    ExpectPoint(vertical.GetFigure(0, 0).P2, 1, 8);
    ExpectPoint(vertical.GetFigure(0, 0).P3, 1, 11);
    // A Bezier collapsed to a point has neither: the rings stay as stored.
    CRingArray point;
    ASSERT_TRUE(
        ReadTuKu(point, Hex("0100 4f41 8813 8813 8813 8813 8813 8813 8813 8813 0000 0000"), 10, 3, 1, "AB"));
    ExpectPoint(point.GetFigure(0, 0).P3, 5000, 5000);
    // A size from a damaged entry (not a positive number) leaves them as stored too.
    CRingArray damaged;
    ASSERT_TRUE(ReadTuKu(damaged, Hex("0100 4341 8813 8813 d8d6 3075 0000 0000"), -7, std::nan(""), 1, "AB"));
    ExpectPoint(damaged.GetFigure(0, 0).P3, 55000, 30000);
}

TEST(RingFileGraphLibraryRecord, SetsOnTheGridRoundTripByteForByte) {
    // The exact box (0, 0) .. (10, 5) is the outer rectangle, so reading into 10 x 5 gives the
    // stored factor back exactly and a second write repeats the first.
    CRingArray set;
    set.Add(CDRect(0, 0, 10, 5), nullptr);
    set.AddEllipse(CDPoint(3, 2.5), 2.5, 2, 0);
    set.AddArc(0, CDPoint(7, 2.5), 1, 1, 0, CDPoint(8, 2.5), CDPoint(7, 3.5), 1);
    set.AddArc(8, CDPoint(7, 2.5), 2, 2, 0, CDPoint(9, 2.5), CDPoint(5, 2.5), 0);
    AddRing(set, {Bezier(CDPoint(1, 1), CDPoint(2, 4), CDPoint(4, 0.5), CDPoint(5, 4))});
    for (int flag = 0; flag <= 1; ++flag) {
        const Bytes first = WriteTuKu(set, flag, "QL");
        CRingArray back;
        ASSERT_TRUE(ReadTuKu(back, first, 5, 10, flag, "QL"));
        ASSERT_EQ(back.GetRingNumbers(), set.GetRingNumbers());
        EXPECT_EQ(WriteTuKu(back, flag, "QL"), first);
        // The rings come back moved by the one-unit margin, within the 16-bit grid.
        for (int i = 0; i < set.GetRingNumbers(); ++i) {
            ASSERT_EQ(back.GetRingFigureNumber(i), set.GetRingFigureNumber(i));
            for (int k = 0; k < set.GetRingFigureNumber(i); ++k) {
                const tagFIGURE a = set.GetFigure(i, k), b = back.GetFigure(i, k);
                EXPECT_EQ(a.type, b.type);
                for (int p = 0; p < 4; ++p) {
                    if (a.type == FIGURE_LINE && (p == 1 || p == 2)) continue;
                    EXPECT_NEAR(b.GetPoint(p).x, a.GetPoint(p).x + 1, 2e-4);
                    EXPECT_NEAR(b.GetPoint(p).y, a.GetPoint(p).y + 1, 2e-4);
                }
            }
        }
    }
}

TEST(RingFileGraphLibraryRecord, ArcWithItsCentreOutsideTheBoxKeepsItsShape) {
    // A shallow arc of radius 1000: its centre lies about 1000 mm below the box, far outside
    // what 16-bit coordinates can hold, so the ring is written as Bezier pieces.
    CRingArray set;
    const double t0 = 1.45, t1 = 1.69;
    AddRing(set, {Arc(CDPoint(0, 0), 1000, 1000, 0, t0, t1, 1)});
    const CDRect box = set.GetOutRect();
    CDRect quick = set.GetQuickOutRect();
    quick.InflateRect(1, 1);
    const Bytes bytes = WriteTuKu(set, 1, "AB");
    CRingArray back;
    ASSERT_TRUE(ReadTuKu(back, bytes, box.Height(), box.Width(), 1, "AB"));
    ASSERT_EQ(back.GetRingNumbers(), 1);
    ASSERT_GT(back.GetRingFigureNumber(0), 0);
    // Back in place, every sampled point lies on the circle of radius 1000.
    for (int k = 0; k < back.GetRingFigureNumber(0); ++k) {
        const tagFIGURE f = back.GetFigure(0, k);
        EXPECT_EQ(f.type, FIGURE_BEZIER);
        for (int s = 0; s <= 20; ++s) {
            const CDPoint p = FigurePoint(f, s / 20.0);
            const double x = p.x + quick.left, y = p.y + quick.top;
            EXPECT_NEAR(std::hypot(x, y), 1000, 0.02) << k << " " << s;
        }
    }
}

TEST(RingFileGraphLibraryRecord, WriterRefusesMoreRingsThanSixteenBitsHold) {
    CRingArray set;
    for (int i = 0; i < 65536; ++i)
        set.AddLine(CDPoint(i, 0), CDPoint(i, 1));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_THROW(set.SaveTuKu(ar, 1, "AB"), CArchiveException);
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(RingFileGraphLibraryRecord, RingsThatKeepNoFigureAreLeftOutOfTheRecord) {
    // The key of the code {0, 1} equals the line type: a line's type word would be 0, which
    // ends a ring, so lines are left out. A ring of lines alone then keeps nothing; its lone end
    // word would end the whole record and lose the rings after it.
    const char lineKey[2] = {0, 1};
    CRingArray set;
    set.AddLine(CDPoint(0, 0), CDPoint(10, 5));
    AddRing(set, {Bezier(CDPoint(0, 0), CDPoint(0, 10), CDPoint(10, 10), CDPoint(10, 0))});
    const Bytes bytes = WriteTuKu(set, 1, lineKey);
    // One ring: the Bezier (type 13 ^ 1 = 12), box (-1, -1) .. (11, 11), factor 5000.
    EXPECT_EQ(bytes, Hex("0100 0c00 8813 8813 8813 d8d6 d8d6 d8d6 d8d6 8813 0000 0000"));
    CRingArray back;
    ASSERT_TRUE(ReadTuKu(back, bytes, 10, 10, 1, lineKey));
    ASSERT_EQ(back.GetRingNumbers(), 1);
    EXPECT_EQ(back.GetFigure(0, 0).type, FIGURE_BEZIER);
}

TEST(RingFileGraphLibraryRecord, DamagedEntrySizesLeaveTheRingsAsStored) {
    // The line (5000, 5000) -> (55000, 30000): box 50000 x 25000.
    const Bytes bytes = Hex("0100 4341 8813 8813 d8d6 3075 0000 0000");
    struct Case {
        double height, width;
    };
    const Case damaged[] = {{7, std::nan("")}, {std::nan(""), 12}, {7, -12}, {0, 12}, {7, HUGE_VAL}};
    for (const Case& c : damaged) {
        SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.width));
        CRingArray set;
        ASSERT_TRUE(ReadTuKu(set, bytes, c.height, c.width, 1, "AB"));
        ExpectPoint(set.GetFigure(0, 0).P3, 55000, 30000);
    }
    // A flat box does not look at the size of its flat side (a vertical Bezier: a line's box is
    // never quite flat).
    CRingArray vertical;
    ASSERT_TRUE(ReadTuKu(vertical, Hex("0100 4f41 8813 8813 8813 204e 8813 409c 8813 d8d6 0000 0000"), 10,
                         std::nan(""), 1, "AB"));
    ExpectPoint(vertical.GetFigure(0, 0).P3, 1, 11);
}
