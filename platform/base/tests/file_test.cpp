/*
 * Pins down how the CFile classes behave over POSIX files: CFile itself, CMemFile in memory,
 * CStdioFile for lines of text, and the exceptions they raise. Names go in through
 * TestDir::SuitePath, while contents are mostly prepared and checked through TestDir's own Write
 * and Read, so the class under test does not vouch for itself. Many tests use an inner scope or
 * Close to end a CFile before its file is read back. Errors come by two routes: Open returns false
 * and fills an optional exception object, while constructors, writes and bad seeks throw.
 */
#include "platform/base/file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <unistd.h>

#include "platform/base/tests/testdir.h"

TEST(CFileTest, OpenFailsWithoutThrowingAndFillsTheException) {
    TestDir dir;
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(dir.SuitePath("missing.cfg").c_str(), CFile::modeReadWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // POSIX open gives ENOENT both for a missing file and for a missing folder, so telling
    // fileNotFound from badPath takes a further look at the folder.
    EXPECT_FALSE(f.Open(dir.SuitePath("nofolder\\x.cfg").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    // A plain POSIX open for reading accepts a folder, yet here it has to be refused.
    EXPECT_FALSE(f.Open(dir.SuitePath().c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    // The exception object may be left out; the result alone then tells of the failure.
    EXPECT_FALSE(f.Open(dir.SuitePath("missing.cfg").c_str(), CFile::modeRead));
    // A constructor has no result to return, so the same failure throws.
    EXPECT_THROW(CFile(dir.SuitePath("missing.cfg").c_str(), CFile::modeRead), CFileException);
}

TEST(CFileTest, CreateTruncatesUnlessNoTruncate) {
    TestDir dir;
    dir.Write("a.dat", "0123456789");
    const std::string name = dir.SuitePath("a.dat");
    {
        CFile f;
        ASSERT_TRUE(f.Open(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
        EXPECT_EQ(f.GetLength(), 10u);
        // Without this seek the write would begin at offset 0 and replace "01".
        f.SeekToEnd();
        f.Write("ab", 2);
    }
    EXPECT_EQ(dir.Read("a.dat"), "0123456789ab");
    {
        // Without modeNoTruncate, modeCreate empties an existing file at once, before anything is
        // written.
        CFile f(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 0u);
    }
    EXPECT_EQ(dir.Read("a.dat"), "");
}

TEST(CFileTest, ReadAtEndGivesShortCountAndLeavesTheRestOfTheBuffer) {
    TestDir dir;
    dir.Write("s.dat", "abc");
    CFile f(dir.SuitePath("s.dat").c_str(), CFile::modeRead | CFile::shareDenyNone);
    char buf[8];
    // The filler shows which bytes Read touched: 3 of 8 are read, and the other five stay 'z'.
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_EQ(std::string(buf, 8), "abczzzzz");
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.Close();
    // Reading after Close gives 0 and does not throw, unlike writing to a file that was never
    // opened.
    EXPECT_EQ(f.Read(buf, 8), 0u);
}

TEST(CFileTest, SeekPastEndThenWriteFillsTheGapWithZeros) {
    TestDir dir;
    CFile f(dir.SuitePath("g.dat").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    f.Write("A", 1);
    // The position moves from 1 to 5, but the file grows only with the next write: 'B' lands at
    // offset 5, giving length 6 with zeros at 1 to 4.
    EXPECT_EQ(f.Seek(5, CFile::begin), 5u);
    f.Write("B", 1);
    EXPECT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(f.SeekToEnd(), 6u);
    EXPECT_EQ(f.GetPosition(), 6u);
    f.SetLength(3);
    EXPECT_EQ(f.GetLength(), 3u);
    // Growing again from 3 to 4 must add a zero byte; the 'B' cut off before does not come back.
    f.SetLength(4);
    f.Close();
    EXPECT_EQ(dir.Read("g.dat"), std::string("A\0\0\0", 4));
    CFile g(dir.SuitePath("g.dat").c_str(), CFile::modeRead);
    EXPECT_THROW(g.Seek(-1, CFile::begin), CFileException);
}

TEST(CFileTest, WriteFailuresThrow) {
    CFile unopened;
    try {
        unopened.Write("x", 1);
        // Reached only if Write did not throw; FAIL also ends the test here.
        FAIL();
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
    CFile full;
    // Each write to this device fails with ENOSPC, which gives a full disk without filling one.
    if (!full.Open("/dev/full", CFile::modeWrite)) GTEST_SKIP() << "no /dev/full";
    try {
        // The error has to surface in Write itself, so the byte may not wait in a buffer until
        // Close.
        full.Write("x", 1);
        FAIL();
    } catch (CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    TRY {
        full.Write("y", 1);
    }
    // The macro form hands over a pointer, where the plain catch above takes a reference.
    CATCH(CFileException, pe) {
        EXPECT_EQ(pe->m_cause, CFileException::diskFull);
    }
    END_CATCH
}

TEST(CFileTest, NamesRemoveAndRename) {
    TestDir dir;
    const std::string a = dir.SuitePath("Job.Txt"), b = dir.SuitePath("job2.txt");
    {
        CFile f(a.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetFileName(), "Job.Txt");
        EXPECT_EQ(f.GetFileTitle(), "Job");
        EXPECT_EQ(f.GetFilePath(), a.c_str());
    }
    CFile::Rename(a.c_str(), b.c_str());
    // The old name must be gone after the rename, and removing a missing file throws rather than
    // passing silently.
    EXPECT_THROW(CFile::Remove(a.c_str()), CFileException);
    CFile::Remove(b.c_str());
    EXPECT_EQ(access(dir.Path("job2.txt").c_str(), F_OK), -1);
}

TEST(CFileTest, LreadReadsThroughTheDescriptorInChunks) {
    TestDir dir;
    std::string data(100000, '\0');
    // The pattern runs through all 256 byte values and then repeats. A full chunk of 32767 bytes
    // is not a multiple of 256, so a chunk read twice or skipped would show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    dir.Write("big.bin", data);
    CFile f(dir.SuitePath("big.bin").c_str(), CFile::modeRead);
    std::string got(data.size(), '\0');
    UINT done = 0;
    while (done < data.size()) {
        // 100000 bytes make three chunks of 32767 and a last one of 1699.
        const UINT want = data.size() - done > 32767 ? 32767 : UINT(data.size() - done);
        // ASSERT rather than EXPECT, so that an unexpected count ends the test instead of
        // upsetting the loop.
        ASSERT_EQ(_lread(f.m_hFile, &got[done], want), want);
        done += want;
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(_lread(f.m_hFile, &got[0], 10), 0u);
    EXPECT_EQ(f.GetPosition(), 100000u); // the file and the descriptor share one position
}

TEST(CFileTest, ExistenceTestSucceedsWhileAWriterHasTheFileAndReaderSeesAppends) {
    TestDir dir;
    const std::string name = dir.SuitePath("share.txt");
    CFile writer(name.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    writer.Write("one", 3);
    CFile reader;
    // The writer's shareExclusive does not keep a second open in the same process out.
    ASSERT_TRUE(reader.Open(name.c_str(), CFile::modeRead | CFile::shareDenyNone));
    char buf[16];
    // The writer is still open and has not been flushed, so its bytes must reach the file with
    // each Write.
    EXPECT_EQ(reader.Read(buf, sizeof buf), 3u);
    writer.Write("two", 3);
    // The reader goes on from offset 3 without a seek; having stood at the end does not stop it
    // from seeing later bytes.
    EXPECT_EQ(reader.Read(buf, sizeof buf), 3u);
    EXPECT_EQ(std::string(buf, 3), "two");
}

TEST(CMemFileTest, GrowsReadsSeeksAndDetaches) {
    CMemFile m(16);
    for (int i = 0; i < 100; ++i)
        m.Write("abc", 3);
    EXPECT_EQ(m.GetLength(), 300u);
    // Seeking past the end leaves the length at 300. Writing one byte at 310 makes it 311 and
    // fills 300 to 309 with zeros.
    m.Seek(310, CFile::begin);
    m.Write("Z", 1);
    EXPECT_EQ(m.GetLength(), 311u);
    m.SeekToBegin();
    char buf[400];
    EXPECT_EQ(m.Read(buf, sizeof buf), 311u);
    EXPECT_EQ(buf[305], 0);
    EXPECT_EQ(buf[310], 'Z');
    m.SetLength(3);
    // The read left the position at 311, so cutting the file to 3 has to pull it back to the new
    // end.
    EXPECT_EQ(m.GetPosition(), 3u);
    // Detach hands the buffer to the caller, who must release it with free, and leaves the file
    // empty.
    BYTE* raw = m.Detach();
    EXPECT_EQ(std::memcmp(raw, "abc", 3), 0);
    free(raw);
    EXPECT_EQ(m.GetLength(), 0u);
}

TEST(CMemFileTest, AttachedFixedBufferRefusesToGrow) {
    BYTE block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // With no growth step the whole block counts as contents from the start, hence length 8.
    CMemFile m(block, sizeof block);
    EXPECT_EQ(m.GetLength(), 8u);
    BYTE b[8];
    EXPECT_EQ(m.Read(b, 8), 8u);
    m.SeekToBegin();
    m.Write("\x09", 1);
    EXPECT_EQ(block[0], 9);
    m.SeekToEnd();
    // The position is 8, the end of the block, so even one byte more does not fit.
    EXPECT_THROW(m.Write("x", 1), CFileException);
    CMemFile g(block, sizeof block, 4); // growable: starts empty, moves out when it grows
    EXPECT_EQ(g.GetLength(), 0u);
    g.Write("0123", 4);
    EXPECT_EQ(block[0], '0'); // fits: written into the caller's block
    g.Write("456789", 6);
    EXPECT_EQ(g.GetLength(), 10u);
    EXPECT_EQ(block[4], 5); // grown into a buffer of its own
    g.SeekToBegin();
    char back[10];
    EXPECT_EQ(g.Read(back, 10), 10u);
    // The first four bytes were written to the caller's block, so growing must have carried them
    // over.
    EXPECT_EQ(std::string(back, 10), "0123456789");
}

TEST(CStdioFileTest, ReadsLinesWithoutTheirEndsAndKeepsALoneCr) {
    TestDir dir;
    // Covers four line ends: CR LF, a lone CR inside a line, an empty line, and a last line with
    // no end at all.
    dir.Write("t.txt", "first\r\nsecond\rsame\n\nlast");
    CStdioFile f(dir.SuitePath("t.txt").c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "first");
    const ULONGLONG secondStart = f.GetPosition();
    EXPECT_EQ(secondStart, 7u); // byte offset in the file, after CR LF
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "second\rsame");
    ASSERT_TRUE(f.ReadString(line));
    // An empty line is still a successful read, so callers must tell the end of the file by the
    // result, not by an empty string.
    EXPECT_EQ(line, "");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(f.ReadString(line));
    // Back to a line start.
    f.Seek(LONGLONG(secondStart), CFile::begin);
    // Eight bytes hold the seven of "second\r" and the closing NUL, so the line comes in two
    // pieces.
    char buf[8];
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "second\r"); // fgets form: at most size - 1 bytes
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "same\n"); // keeps the line end
}

TEST(CStdioFileTest, WritesLfAsCrLf) {
    TestDir dir;
    {
        CStdioFile f(dir.SuitePath("w.idx").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        // POSIX stdio does not translate line ends, so the class has to add the CR itself in text
        // mode.
        f.WriteString("a\nb\n");
        f.WriteString("c");
    }
    EXPECT_EQ(dir.Read("w.idx"), "a\r\nb\r\nc");
    {
        CStdioFile f(dir.SuitePath("b.bin").c_str(),
                     CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        f.WriteString("a\n");
    }
    EXPECT_EQ(dir.Read("b.bin"), "a\n");
}

TEST(CExceptionTest, MessagesAreCutToTheBuffer) {
    CFileException e(CFileException::diskFull);
    // Room for four characters and the NUL, so the message is cut after "The ".
    char small[5];
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "The ");
    CArchiveException a(CArchiveException::endOfFile);
    char buf[128];
    EXPECT_TRUE(a.GetErrorMessage(buf, sizeof buf));
    EXPECT_NE(std::strstr(buf, "end of the file"), nullptr);
    // Static, so that the lambda can count without capturing anything.
    static int shown = 0;
    platform::SetReportErrorHandler([](const char*, UINT) {
        ++shown;
        return 1;
    });
    e.ReportError();
    EXPECT_EQ(shown, 1);
    // Takes the handler out again, so that it does not stay in place for later tests.
    platform::SetReportErrorHandler(nullptr);
}

TEST(CMemFileTest, SeeksOutsideTheRangeThrowAndKeepThePosition) {
    CMemFile m;
    m.Write("abc", 3);
    // The length and position are both 3. From the end, -4 gives -1; from the current position,
    // LLONG_MAX would give LLONG_MAX + 3, which does not fit, and LLONG_MIN gives a negative
    // offset.
    const struct {
        LONGLONG offset;
        UINT from;
    } bad[] = {
        // Offsets read from data may be anything: a sum that would overflow is refused too.
        {-1, CFile::begin},          {-4, CFile::end},
        {LLONG_MAX, CFile::current}, {LLONG_MAX - 1, CFile::end},
        {LLONG_MIN, CFile::current},
    };
    for (const auto& b : bad) {
        EXPECT_THROW(m.Seek(b.offset, b.from), CFileException) << b.offset;
        // The position must stay at 3 after each refusal, which also gives the rows relative to it
        // the same start.
        EXPECT_EQ(m.GetPosition(), 3u);
    }
    EXPECT_EQ(m.Seek(LLONG_MAX, CFile::begin), ULONGLONG(LLONG_MAX)); // past the end is allowed
    char c = 'z';
    // The position is now far beyond the length, so an unsigned length minus position would wrap
    // to a huge count; the read must give 0 and leave c alone.
    EXPECT_EQ(m.Read(&c, 1), 0u);
    EXPECT_EQ(c, 'z');
}
