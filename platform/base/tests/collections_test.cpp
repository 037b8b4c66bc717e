/*
 * Checks the array template and its ready-made variants: positions returned, growth, insertion and
 * removal, element lifetimes, and storing to and loading from an archive. Integer contents are
 * mostly compared as whole vectors, built by a helper that casts the elements to int. Surface
 * plays an element that owns memory: its constructors and destructor keep a live count, so a
 * missed or doubled destructor call shows up as a count other than zero. The archive tests write
 * to a memory file, rewind it and read it back.
 */
#include "platform/base/collections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A surface-like element: owns arrays and strings, counts live objects.
struct Surface {
    static int live;
    CArray<double, double> heights;
    CString name;
    int id = 0;
    Surface() { ++live; }
    Surface(const Surface& o) : heights(o.heights), name(o.name), id(o.id) { ++live; }
    Surface& operator=(const Surface& o) {
        heights.Copy(o.heights);
        name = o.name;
        id = o.id;
        return *this;
    }
    ~Surface() { --live; }
};
int Surface::live = 0;

Surface MakeSurface(int id) {
    Surface s;
    s.id = id;
    s.name.Format("s%d", id);
    // The loop includes id itself, so Surface 10 gets 11 heights, 0 to 5.0; later size checks rely
    // on id + 1.
    for (int k = 0; k <= id; ++k)
        s.heights.Add(k * 0.5);
    return s;
}

struct Pod {
    int a;
    double b;
};

template <class A> std::vector<int> Values(const A& a) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(int(a[i]));
    return v;
}

} // namespace

TEST(CArrayTest, AddAppendAndIndexesReportPositions) {
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.Add(6), 1);
    CArray<int, int> b;
    b.Add(7);
    b.Add(8);
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(Values(a), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(a.GetUpperBound(), 3);
    EXPECT_EQ(a.GetCount(), 4);
    a[1] = 60;
    a.ElementAt(2) += 1;
    a.SetAt(3, 80);
    EXPECT_EQ(Values(a), (std::vector<int>{5, 60, 8, 80}));
    // Storage is one block: element 2 follows element 1.
    EXPECT_EQ(&a[2], a.GetData() + 2);
    // The source is the array itself, whose block may move while it grows; Append must still read
    // the old four elements, and it returns 4, the old size.
    EXPECT_EQ(a.Append(a), 4);
    EXPECT_EQ(Values(a), (std::vector<int>{5, 60, 8, 80, 5, 60, 8, 80}));
}

TEST(CArrayTest, SetSizeKeepsElementsAndZeroFillsNewOnes) {
    CArray<Pod, Pod&> a;
    Pod p{3, 1.5};
    a.Add(p);
    a.SetSize(1000, 16);
    ASSERT_EQ(a.GetSize(), 1000);
    EXPECT_EQ(a[0].a, 3);
    for (INT_PTR i = 1; i < a.GetSize(); ++i) {
        ASSERT_EQ(a[i].a, 0);
        ASSERT_EQ(a[i].b, 0.0);
    }
    a.SetSize(2);
    a.SetSize(5); // elements that return are zero again
    EXPECT_EQ(a[1].a, 0);
    a.SetSize(0, 8);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    // Index 4 in an empty array makes the size 5, and elements 0 to 3 are zero-filled.
    a.SetAtGrow(4, p);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[3].a, 0);
    EXPECT_EQ(a[4].b, 1.5);
}

TEST(CArrayTest, InsertAtFrontMiddleAndSizeAndRemoveAtKeepOrder) {
    CArray<int, int> a;
    for (int i = 0; i < 5; ++i)
        a.Add(i);
    a.InsertAt(0, 9);
    a.InsertAt(3, 7, 2);
    a.InsertAt(a.GetSize(), 4); // at size: appends
    EXPECT_EQ(Values(a), (std::vector<int>{9, 0, 1, 7, 7, 2, 3, 4, 4}));
    // Size is 9 here, so slots 9 and 10 are filled and the 1 lands at 11, giving size 12.
    a.InsertAt(11, 1); // past the end: grows with zeros
    EXPECT_EQ(Values(a), (std::vector<int>{9, 0, 1, 7, 7, 2, 3, 4, 4, 0, 0, 1}));
    a.RemoveAt(0);
    a.RemoveAt(2, 2);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4, 4, 0, 0, 1}));
    a.RemoveAt(5, 4);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4}));
    CArray<int, int> b;
    b.Add(-1);
    b.Add(-2);
    a.InsertAt(2, &b);
    a.InsertAt(a.GetSize(), &b);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, -1, -2, 2, 3, 4, -1, -2}));
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CArrayTest, AddOfOwnElementSurvivesGrowth) {
    CArray<CString, const CString&> a;
    a.Add(CString("first"));
    // The argument refers into the array's own block, so Add must keep the value alive when growth
    // replaces that block; InsertAt below has the same duty while it shifts elements.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]);
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        ASSERT_EQ(a[i], "first");
    a.InsertAt(0, a[50], 3);
    EXPECT_EQ(a[2], "first");
}

TEST(CArrayTest, NonTrivialElementsAreCopiedAndDestroyedExactlyOnce) {
    Surface::live = 0;
    {
        CArray<Surface, Surface&> a;
        for (int i = 0; i < 50; ++i) {
            Surface s = MakeSurface(i);
            a.Add(s);
        }
        Surface extra = MakeSurface(99);
        // Fifty elements become 53 here, 54 after the append, 49 after the removal and 53 after
        // SetSize. Old index 10 moves to 5, so the copies of 99 sit at 5 to 7, Surface 10 at 8,
        // and the four default elements at 49 to 52.
        a.InsertAt(10, extra, 3);
        a.InsertAt(a.GetSize(), extra);
        a.RemoveAt(0, 5);
        a.SetSize(a.GetSize() + 4);
        ASSERT_EQ(a.GetSize(), 53);
        EXPECT_EQ(a[5].id, 99);
        EXPECT_EQ(a[5].heights.GetSize(), 100);
        EXPECT_EQ(a[4].id, 9);
        EXPECT_EQ(a[8].id, 10);
        EXPECT_EQ(a[8].name, "s10");
        EXPECT_EQ(a[52].id, 0);
        EXPECT_TRUE(a[52].name.IsEmpty());

        CArray<Surface, Surface&> b;
        b.Copy(a);
        b[8].heights[0] = 42; // a copy, not a shared buffer
        EXPECT_EQ(a[8].heights[0], 0.0);
        CArray<Surface, Surface&> c(b);
        EXPECT_EQ(c[49].id, a[49].id);
        a.FreeExtra();
        EXPECT_EQ(a[8].heights.GetSize(), 11);
    }
    // Below zero would mean an element destroyed twice, above zero one never destroyed.
    EXPECT_EQ(Surface::live, 0);
}

TEST(CArrayTest, WordArrayWrapsAtSixteenBits) {
    CWordArray w;
    int big = 70000;
    w.Add(big);
    w.Add(-1);
    EXPECT_EQ(w[0], 70000 - 65536);
    EXPECT_EQ(w[1], 0xFFFF);
    CDWordArray d;
    d.Add(DWORD(-1));
    EXPECT_GT(d[0], 0u);
    EXPECT_EQ(static_cast<int>(d[0]), -1);
}

TEST(CArrayTest, ObArrayKeepsForeignPointersAndNeverFreesThem) {
    int values[3] = {1, 2, 3};
    {
        CObArray ob;
        // Just the addresses go in; the cast pointers are not used as CObject here, and are cast
        // back to int* before reading.
        for (int& v : values)
            ob.Add(reinterpret_cast<CObject*>(&v));
        EXPECT_EQ(*reinterpret_cast<int*>(ob[2]), 3);
        ob.RemoveAt(0);
    } // values live on the stack: a delete would crash here
    CPtrArray p;
    p.Add(&values[1]);
    EXPECT_EQ(p[0], &values[1]);
    CStringArray s;
    s.Add("a");
    s.Add(CString("b"));
    s.InsertAt(0, "z");
    EXPECT_EQ(s[0], "z");
    EXPECT_EQ(s.GetSize(), 3);
}

TEST(CArrayTest, SerializeRoundTripsTheCountFormAndElements) {
    CMemFile mem;
    CDWordArray d;
    for (DWORD i = 0; i < 70000; ++i)
        d.Add(i * 3);
    CStringArray s;
    s.Add("one");
    s.Add(CString("\xD6\xD0"));
    {
        CArchive ar(&mem, CArchive::store);
        d.Serialize(ar);
        s.Serialize(ar);
        ar.Close();
    }
    // 70000 does not fit the two-byte count, so a two-byte marker and a four-byte count come
    // first. The string array needs two bytes for its count, then one length byte plus the text
    // for each string: 4 and 3.
    EXPECT_EQ(mem.GetLength(), 2u + 4u + 70000u * 4u + 2u + 4u + 3u);
    mem.SeekToBegin();
    CDWordArray d2;
    d2.Add(5); // loading empties first
    CStringArray s2;
    {
        CArchive ar(&mem, CArchive::load);
        d2.Serialize(ar);
        s2.Serialize(ar);
    }
    ASSERT_EQ(d2.GetSize(), 70000);
    EXPECT_EQ(d2[69999], 69999u * 3);
    ASSERT_EQ(s2.GetSize(), 2);
    EXPECT_EQ(s2[1], "\xD6\xD0");
}

TEST(CArrayTest, SerializeRefusesACountBeyondTheStream) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar.WriteCount(1000000); // claims a million words, holds three
        ar << WORD(1) << WORD(2) << WORD(3);
    }
    mem.SeekToBegin();
    CWordArray w;
    w.Add(9);
    CArchive ar(&mem, CArchive::load);
    try {
        w.Serialize(ar);
        FAIL() << "no exception";
    } catch (CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // The old element 9 is gone and the false count has left no elements behind.
    EXPECT_EQ(w.GetSize(), 0);
}

// Without assertions (NDEBUG) the statements would run here and touch memory outside the array,
// so the test runs only where the checks make them die.
TEST(CArrayTest, IndexOutOfRangeAssertsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "index checks are active in debug builds only";
#else
    CArray<int, int> a;
    a.Add(1);
    // The statement runs in a child process, so the array still has its one element for the next
    // check.
    EXPECT_DEATH((void)a[3], "assertion failed");
    EXPECT_DEATH(a.SetAt(-1, 0), "assertion failed");
#endif
}
