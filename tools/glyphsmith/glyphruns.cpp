// The outline conversion runs. Every run follows one protocol: a progress line before each code,
// where the table says so a cancellation check, the pause after each written glyph. The target
// file is opened and closed for every glyph, so a stopped or failed run leaves a valid file that
// a later run continues: glyphs already present are skipped, empty entries written again.
#include "tools/glyphsmith/glyphruns.h"

#include <cstring>

#include "drawbook/output/shapechecks.h"
#include "drawbook/text/kz6font.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "tools/glyphsmith/glyphsmithdoc.h"
#include "tools/glyphsmith/listfiles.h"

namespace glyphsmith {

namespace {

constexpr UINT IDS_INTERSECT_REPORT = 51530;
constexpr char kReportName[] = "ERRORSTA.TXT";

// The font of a run, selected into a context for the run's duration.
class RunFont {
public:
    RunFont(CDC& dc, const LOGFONT& lf) : m_dc(dc) {
        m_ok = m_font.CreateFontIndirect(&lf) != 0;
        if (m_ok) m_old = m_dc.SelectObject(&m_font);
    }
    // Puts the earlier font back before m_font is destroyed, since GDI must not delete a font that
    // is still selected. The context is held by reference and has to outlive this object.
    ~RunFont() {
        if (m_ok && m_old) m_dc.SelectObject(m_old);
    }
    bool Ok() const { return m_ok; }
    TEXTMETRIC Metrics() const {
        TEXTMETRIC tm{};
        m_dc.GetTextMetrics(&tm);
        return tm;
    }

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
    bool m_ok = false;
};

// The intersection report: appended to, or created anew.
void OpenReport(CFile& report, bool anew) {
    // modeCreate alone would cut an existing report to zero length; modeNoTruncate keeps it, and
    // the seek below places new entries after the old ones. A failed open is thrown and so ends
    // the run.
    const UINT flags = CFile::modeCreate | CFile::modeReadWrite | (anew ? 0u : UINT(CFile::modeNoTruncate));
    CFileException e;
    if (!report.Open(kReportName, flags, &e)) throw e;
    report.SeekToEnd();
}

// Run before a code is rendered, so that a code without an outline is written as an empty entry
// and not with the rings of the code before it.
void Empty(CGlyphsmithDoc& doc) {
    doc.m_outline.RemoveAll();
    doc.m_glyph.RemoveAll();
}

// a := the rings of b; b emptied.
void MoveRings(CRingArray& a, CRingArray& b) {
    // The two arrays must be different objects: with the same one, the first RemoveAll would
    // already lose the rings. Callers use this to turn the result of one cleaning step into the
    // input of the next.
    a.RemoveAll();
    a.Add(b);
    b.RemoveAll();
}

// Walks the double-byte codes of a range: f(lead, trail) returns 0 to go on, 1 to leave the
// row, 2 to stop the run. After the row, stopAfterRow ends the walk.
template <class F>
int WalkDoubleByte(const CodeRange& range, int firstLead, int lastLead, int firstTrail, int lastTrail,
                   bool& stopAfterRow, F&& f) {
    // The default range gives 126 leads with 190 trails each, 23,940 codes. The limits apply to
    // the whole code, not to each byte: with first 0xB0A1, row 0xB0 starts at trail 0xA1, but row
    // 0xB1 starts again at 0x40. Codes outside the range never reach f, so they cost no progress
    // line.
    for (int lead = firstLead; lead <= lastLead; ++lead) {
        for (int trail = firstTrail; trail <= lastTrail; ++trail) {
            if (trail == 0x7F || !range.Contains(lead, trail)) continue;
            const int r = f(lead, trail);
            if (r == 1) break;
            if (r == 2) return 2;
        }
        // Read only between rows, so f can set the flag in the middle of a row and still receive
        // the rest of it. The result 1 tells the caller that the walk ended early.
        if (stopAfterRow) return 1;
    }
    return 0;
}

RunResult Stopped(int written) {
    RunResult r;
    r.kind = RunResult::kStopped;
    r.written = written;
    return r;
}

RunResult Failed(const char* cause) {
    RunResult r;
    r.kind = RunResult::kFailed;
    r.cause = cause;
    return r;
}

} // namespace

// Both bytes are printed in hexadecimal without padding. In a run that starts at 0x20, "A" is
// number 34 and shows first byte 41 and second byte 20, the latter being the trail 32 of one-byte
// codes.
CString ProgressLine(const char* bytes, int count, int lead, int trail) {
    CString line;
    line.Format("Now Prcessing...%s, the Number is %d, First Byte: %x,Second Byte %x", bytes, count, lead,
                trail);
    return line;
}

CString ReportTemplate() {
    CString format;
    // An empty resource string counts as a missing one. The built-in text takes two floating-point
    // values, and the line end is added to whichever text was chosen.
    if (!platform::ui::FindString(IDS_INTERSECT_REPORT, format) || format.IsEmpty())
        format = "\xB5\xE3(%.2f,%.2f)\xB4\xA6,\xBB\xB7\xD7\xD4\xCF\xE0\xBD\xBB,\xD2\xD1\xB6\xCF\xBF\xAA!";
    format += "\r\n";
    return format;
}

CString SettingPath(const char* key) {
    // Any key other than "Big5Table" falls back to face.dat. The fallback is also used when there
    // is no application object or when the profile value is empty.
    const char* name = std::strcmp(key, "Big5Table") == 0 ? "big5tbl.txt" : "face.dat";
    const CString fallback((platform::ProgramFolder() + "/" + name).c_str());
    CWinApp* app = AfxGetApp();
    if (!app) return fallback;
    const CString value = app->GetProfileString("Paths", key, "");
    return value.IsEmpty() ? fallback : value;
}

// The sign of height matters to GDI: a negative value asks for a character height, a positive one
// for a cell height that includes internal leading. ConvertEnglish passes -size, ConvertRussian
// passes size as it is.
void CGlyphRuns::SetFont(const CString& face, int height, int weight, int charSet, int outPrecision) {
    LOGFONT& lf = m_doc.m_logFont;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = 32;
    lf.lfQuality = 2;
    // Copies at most 31 bytes; the memset above has zeroed the last one, so a longer name is cut
    // but still terminated.
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
}

// With a time span of 0 the host is not asked at all, so no stop or Escape can come from here.
PauseResult CGlyphRuns::PauseAfterGlyph() {
    if (m_doc.m_timeSpan == 0) return kPauseDone;
    return m_host.Pause(m_doc.m_timeSpan);
}

// Renders one code, cleans it and stores it under its lead and trail; one-byte codes are stored
// with trail 32. m_outline is the input and m_glyph the output of each step, and WriteGlyph stores
// m_glyph. kSkipRow returns before the write, so the file gets no new entry for that code.
CGlyphRuns::OneCode CGlyphRuns::ConvertOneGBK(CString& file, const unsigned char* bytes, int count,
                                              CFile& report, const CString& format, BOOL doubleByte) {
    const int lead = bytes[0], trail = count == 2 ? bytes[1] : 32;
    Empty(m_doc);
    if (!GetTTFTextBorder(m_doc.m_outline, &m_dc, tagPOINT{0, 0}, bytes, count) ||
        m_doc.m_outline.GetRingNumbers() == 0) {
        m_doc.WriteGlyph(file, lead, trail);
        return kEmptyOrKept;
    }
    m_host.Show();
    if (m_doc.ReadGlyph(file, lead, trail)) return kEmptyOrKept; // written by an earlier run
    // The failed lookup above used m_glyph as its target, so it is cleared before the cleaned
    // rings go in.
    m_doc.m_glyph.RemoveAll();
    const int overlaps = DelTextInsect(m_doc.m_glyph, m_doc.m_outline);
    if (doubleByte && overlaps > 0 && m_host.ErrorFound() != IDOK) return kSkipRow;
    // The check has to see the cleaned rings, not the rendered ones. The move leaves m_glyph
    // empty, so what is written below is what the check puts there.
    MoveRings(m_doc.m_outline, m_doc.m_glyph);
    CString f(format);
    const int crossings = CheckRingArrayIntersect(m_doc.m_glyph, m_doc.m_outline, report, f, 1);
    if (!doubleByte && crossings > 0) m_host.Message("\xB4\xED\xCE\xF3"); // "错误"
    m_doc.WriteGlyph(file, lead, trail);
    m_host.Show();
    return kConverted;
}

// Converts the 96 codes 0x20 to 0x7F first, whatever the range, without pause or stop check, and
// then walks the double-byte codes. The returned count covers every code handled except skipped
// ones, including glyphs kept from an earlier run.
RunResult CGlyphRuns::ConvertGBKFont(CString& face, CString& file, const CodeRange& range) {
    m_doc.m_fileName = file;
    SetFont(face, -512, 700, 1, 4);
    CFile report;
    OpenReport(report, false);
    const CString format = ReportTemplate();
    RunFont font(m_dc, m_doc.m_logFont);
    TEXTMETRIC tm = font.Metrics();
    m_doc.CreateDoubleByteFontFile(file, tm);

    int count = 0, written = 0;
    for (int code = 0x20; code <= 0x7F; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        const unsigned char b[1] = {BYTE(code)};
        ConvertOneGBK(file, b, 1, report, format, FALSE);
        ++written;
    }
    bool stopAfterRow = false;
    const int end = WalkDoubleByte(range, 0x81, 0xFE, 0x40, 0xFE, stopAfterRow, [&](int lead, int trail) {
        const char text[3] = {char(lead), char(trail), 0};
        m_host.Progress(ProgressLine(text, ++count, lead, trail));
        // Asked before the code is rendered, so a stop never leaves a glyph half done.
        if (m_host.StopRequested()) return 2;
        const unsigned char b[2] = {BYTE(lead), BYTE(trail)};
        const OneCode one = ConvertOneGBK(file, b, 2, report, format, TRUE);
        if (one == kSkipRow) return 1;
        ++written;
        if (one != kConverted) return 0; // the pause follows newly converted glyphs only
        const PauseResult p = PauseAfterGlyph();
        if (p == kPauseStop) return 2;
        // The row is still converted to its end; WalkDoubleByte looks at the flag after that.
        if (p == kPauseEscape) stopAfterRow = true;
        return 0;
    });
    // Both early endings, 1 after a row and 2 at once, are reported as stopped.
    if (end) return Stopped(written);
    RunResult r;
    r.written = written;
    return r;
}

// Writes all 223 codes from 0x20 to 0xFE. Unlike the GBK run it does not look for glyphs already
// in the file, so a repeated run renders and writes each code again. A code without rings leaves
// m_glyph empty and becomes an empty entry.
RunResult CGlyphRuns::ConvertEnglish(const CString& face, CString& file, int size, BOOL bold) {
    m_doc.m_fileName = file;
    SetFont(face, -size, bold ? 700 : 400, 1, 7);
    RunFont font(m_dc, m_doc.m_logFont);
    TEXTMETRIC tm = font.Metrics();
    m_doc.CreateOneByteFontFile(file, tm);
    RunResult r;
    int count = 0;
    for (int code = 0x20; code <= 0xFE; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        Empty(m_doc);
        if (GetEnglishTTFTextBorder(m_doc.m_outline, &m_dc, tagPOINT{0, 0}, text, 1) &&
            m_doc.m_outline.GetRingNumbers() > 0) {
            m_host.Show();
            DelTextInsect(m_doc.m_glyph, m_doc.m_outline);
        }
        m_doc.WriteOneByteGlyph(file, code, 0);
        ++r.written;
        m_host.Show();
        // Escape ends only the pause here.
        if (PauseAfterGlyph() == kPauseStop) return Stopped(r.written);
    }
    return r;
}

RunResult CGlyphRuns::ConvertRussian(const CString& face, CString& file, int size) {
    m_doc.m_fileName = file;
    SetFont(face, size, 400, 204, 0);
    LOGFONT& lf = m_doc.m_logFont;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    // Declared before the RunFont, so it is destroyed after it and the font can still be
    // deselected.
    CDC mem;
    mem.CreateCompatibleDC(&m_dc);
    RunFont font(mem, lf);
    TEXTMETRIC tm = font.Metrics();
    m_doc.CreateOneByteFontFile(file, tm);
    std::vector<char> buffer(32000);
    RunResult r;
    int count = 0;
    for (int code = 0x80; code <= 0xFE; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        Empty(m_doc);
        int n = GetEnglishTTFTextBorder(buffer.data(), (unsigned long)buffer.size(), &mem, text, 1);
        // A negative result carries the size needed: -40000 replaces the 32,000-byte buffer with
        // one of 40,000 bytes, and the same call is repeated once. The new buffer serves the later
        // codes too. If there is still no data, the outline stays empty and an empty entry is
        // written.
        if (n < 0) {
            buffer.assign(size_t(-n), 0);
            n = GetEnglishTTFTextBorder(buffer.data(), (unsigned long)buffer.size(), &mem, text, 1);
        }
        if (n > 0) GetTrueType(m_doc.m_outline, tagPOINT{0, 0}, (unsigned long)n, buffer.data());
        if (m_doc.m_outline.GetRingNumbers() > 0) {
            // Shifts the glyph so that its box starts at 0,0: a box with left 12 and top -30 is
            // moved by -12 and 30.
            const CDRect box = m_doc.m_outline.GetOutRect();
            m_doc.m_outline.MoveGraph(-box.left, -box.top, 0);
            m_host.Show();
            DelTextInsect(m_doc.m_glyph, m_doc.m_outline);
        }
        m_doc.WriteOneByteGlyph(file, code, 0);
        ++r.written;
        m_host.Show();
        if (PauseAfterGlyph() == kPauseStop) return Stopped(r.written);
    }
    return r;
}

// Runs the GBK conversion with the full default range for each pair; the prefix goes before the
// file name only. The first pair that does not finish ends the whole list, after its glyphs have
// been added to the total.
RunResult CGlyphRuns::ConvertAllGBK(const CString& listFile) {
    std::string text;
    if (!ReadWholeFile(listFile.GetString(), text)) return Failed("the list file cannot be read");
    const FaceList list = ReadFaceList(text);
    RunResult total;
    for (const auto& [face, name] : list.pairs) {
        CString f(face.c_str()), path((list.prefix + name).c_str());
        const RunResult r = ConvertGBKFont(f, path);
        total.written += r.written;
        if (r.kind != RunResult::kDone) {
            total.kind = r.kind;
            return total;
        }
    }
    return total;
}

namespace {

// Does not pass on whether the header could be read. A caller that depends on the source being
// there calls ReadFontFileHead itself, as CheckAllKz6 does.
TEXTMETRIC HeadOf(CGlyphsmithDoc& doc, CString& source) {
    TEXTMETRIC tm{};
    doc.ReadFontFileHead(source, tm);
    return tm;
}

} // namespace

// Cleans every glyph of each source again and writes it without looking at what the destination
// holds. Codes the source lacks become empty entries. The progress number restarts with each file,
// while the written count runs on over all of them.
RunResult CGlyphRuns::ConvertFromKz6(const CString& listFile) {
    std::string text;
    if (!ReadWholeFile(listFile.GetString(), text)) return Failed("the list file cannot be read");
    const FolderList list = ReadFolderPairList(text);
    CFile report;
    OpenReport(report, false);
    const CString format = ReportTemplate();
    RunResult total;
    for (const auto& [srcName, dstName] : list.pairs) {
        CString source((list.source + srcName).c_str()), destination((list.destination + dstName).c_str());
        TEXTMETRIC tm = HeadOf(m_doc, source);
        m_doc.CreateDoubleByteFontFile(destination, tm);
        int count = 0;
        const auto one = [&](int lead, int trail) {
            // A lead below 0x80 ends the text after one character; for 0xB0 the trail is kept as
            // the second byte.
            const char text2[3] = {char(lead), char(lead & 0x80 ? trail : 0), 0};
            m_host.Progress(ProgressLine(text2, ++count, lead, trail));
            if (m_host.StopRequested()) return 2;
            m_doc.m_glyph.RemoveAll();
            m_doc.ReadGlyph(source, lead, trail);
            MoveRings(m_doc.m_outline, m_doc.m_glyph);
            if (m_doc.m_outline.GetRingNumbers() > 0) {
                m_host.Show();
                DelTextInsect(m_doc.m_glyph, m_doc.m_outline);
                MoveRings(m_doc.m_outline, m_doc.m_glyph);
                CString f(format);
                CheckRingArrayIntersect(m_doc.m_glyph, m_doc.m_outline, report, f, 1);
            }
            m_doc.WriteGlyph(destination, lead, trail);
            ++total.written;
            const PauseResult p = PauseAfterGlyph();
            // Escape ends only the pause here, so stopAfterRow below stays false and only a stop
            // ends the walk.
            return p == kPauseStop ? 2 : 0;
        };
        for (int code = 0x21; code <= 0x7F; ++code)
            if (one(code, 32) == 2) return Stopped(total.written);
        bool stopAfterRow = false;
        if (WalkDoubleByte({}, 0x81, 0xFE, 0x40, 0xFE, stopAfterRow, one)) return Stopped(total.written);
    }
    return total;
}

// Differs from ConvertFromKz6 in what it leaves alone: codes missing in the source are not
// written, and a glyph with rings is not written where the destination already has one. A repeated
// run therefore continues an earlier one.
RunResult CGlyphRuns::CheckAllKz6(const CString& listFile) {
    std::string text;
    if (!ReadWholeFile(listFile.GetString(), text)) return Failed("the list file cannot be read");
    const FolderList list = ReadFolderNameList(text);
    CFile report;
    OpenReport(report, false);
    const CString format = ReportTemplate();
    RunResult total;
    for (const auto& [srcName, dstName] : list.pairs) {
        CString source((list.source + srcName).c_str()), destination((list.destination + dstName).c_str());
        TEXTMETRIC tm{};
        if (!m_doc.ReadFontFileHead(source, tm)) break; // the list stops at a missing source
        m_doc.CreateDoubleByteFontFile(destination, tm);
        int count = 0;
        const auto one = [&](int lead, int trail, bool doubleByte) {
            const char text2[3] = {char(lead), char(lead & 0x80 ? trail : 0), 0};
            m_host.Progress(ProgressLine(text2, ++count, lead, trail));
            if (doubleByte && m_host.StopRequested()) return 2;
            m_doc.m_glyph.RemoveAll();
            if (!m_doc.ReadGlyph(source, lead, trail)) return 0; // only codes the source holds
            MoveRings(m_doc.m_outline, m_doc.m_glyph);
            if (m_doc.m_outline.GetRingNumbers() > 0) {
                m_host.Show();
                // Reading the destination into m_glyph does no harm, because the source rings were
                // moved to m_outline before.
                if (m_doc.ReadGlyph(destination, lead, trail)) return 0;
                m_doc.m_glyph.RemoveAll();
                DelTextInsect(m_doc.m_glyph, m_doc.m_outline);
                MoveRings(m_doc.m_outline, m_doc.m_glyph);
                CString f(format);
                CheckRingArrayIntersect(m_doc.m_glyph, m_doc.m_outline, report, f, 1);
            }
            m_doc.WriteGlyph(destination, lead, trail);
            ++total.written;
            if (!doubleByte) return 0;
            const PauseResult p = PauseAfterGlyph();
            return p == kPauseStop ? 2 : 0;
        };
        // The result can be ignored: for one-byte codes the lambda checks for no stop, makes no
        // pause and returns 0.
        for (int code = 0x20; code <= 0x7F; ++code)
            one(code, 32, false);
        bool stopAfterRow = false;
        if (WalkDoubleByte({}, 0x81, 0xFE, 0x40, 0xFE, stopAfterRow,
                           [&](int lead, int trail) { return one(lead, trail, true); }))
            return Stopped(total.written);
    }
    return total;
}

// Copies the 96 one-byte glyphs as they are, with no cleaning. m_glyph is emptied before each
// read, so a code the source lacks is written as an empty entry.
RunResult CGlyphRuns::ChangeSingle(CString& source, CString& destination) {
    TEXTMETRIC tm = HeadOf(m_doc, source);
    m_doc.CreateDoubleByteFontFile(destination, tm);
    RunResult r;
    int count = 0;
    for (int code = 0x20; code <= 0x7F; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        if (m_host.StopRequested()) return Stopped(r.written);
        m_doc.m_glyph.RemoveAll();
        m_doc.ReadGlyph(source, code, 32);
        m_doc.WriteGlyph(destination, code, 32);
        ++r.written;
        m_host.Show();
    }
    return r;
}

RunResult CGlyphRuns::EnglishReplace(CString& source, CString& destination) {
    TEXTMETRIC tm{};
    // Serves as the existence test: the destination is never created here. Codes missing in the
    // source keep the glyph the destination already has.
    if (!m_doc.ReadFontFileHead(destination, tm)) return Failed("the destination file does not exist");
    RunResult r;
    int count = 0;
    for (int code = 0x20; code <= 0x7F; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        if (m_doc.ReadGlyph(source, code, 32)) {
            m_doc.WriteGlyph(destination, code, 32);
            ++r.written;
        }
        m_host.Show();
    }
    return r;
}

// The table is read before the destination is touched, so an unreadable table changes no file.
// One-byte codes keep their code, while each table row reads a glyph under its Big5 code and
// writes it under its GB code. Progress numbers continue over both parts: the first table row is
// number 97.
RunResult CGlyphRuns::Big5ToGB(CString& source, CString& destination, const CString& table) {
    std::string bytes;
    if (!ReadWholeFile(table.GetString(), bytes)) return Failed("the re-coding table cannot be read");
    TEXTMETRIC tm{};
    if (m_doc.ReadFontFileHead(source, tm)) m_doc.CreateDoubleByteFontFile(destination, tm);
    RunResult r;
    int count = 0;
    for (int code = 0x20; code <= 0x7F; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        if (m_doc.ReadGlyph(source, code, 32)) {
            m_doc.WriteGlyph(destination, code, 32);
            ++r.written;
            m_host.Show();
        }
    }
    for (const Recode& rc : ReadBig5Table(bytes)) {
        const char text[3] = {char(rc.gbLead), char(rc.gbTrail), 0};
        m_host.Progress(ProgressLine(text, ++count, rc.gbLead, rc.gbTrail));
        m_doc.m_glyph.RemoveAll();
        if (m_doc.ReadGlyph(source, rc.big5Lead, rc.big5Trail)) {
            m_doc.WriteGlyph(destination, rc.gbLead, rc.gbTrail);
            m_host.Show();
            // The glyph is already written, so it is counted here; the return bypasses the
            // increment at the end of the loop.
            if (m_host.StopRequested()) return Stopped(++r.written);
        } else {
            // m_glyph was emptied before the read, so a character missing in the source gets an
            // empty entry under its GB code.
            m_doc.WriteGlyph(destination, rc.gbLead, rc.gbTrail);
        }
        ++r.written;
    }
    return r;
}

RunResult CGlyphRuns::WriteTable(const CString& face, const CString& file, int size, BOOL bold) {
    SetFont(face, -size, bold ? 700 : 400, 1, 4);
    RunFont font(m_dc, m_doc.m_logFont);
    if (!font.Ok()) m_host.Message("Create Font Fail");
    CFileException e;
    CFile out;
    if (!out.Open(file.GetString(), CFile::modeCreate | CFile::modeWrite, &e)) throw e;
    RunResult r;
    // The walk needs a flag to test after each row; this one stays false and the lambda returns 0
    // for every code, so the whole range is visited.
    bool never = false;
    WalkDoubleByte({}, 0x81, 0xFE, 0x40, 0xFE, never, [&](int lead, int trail) {
        const unsigned char b[2] = {BYTE(lead), BYTE(trail)};
        // Local rings, so the document's outline and glyph stay as they were; only its m_logFont
        // is changed, by SetFont.
        CRingArray rings;
        if (GetTTFTextBorder(rings, &m_dc, tagPOINT{0, 0}, b, 2) && rings.GetRingNumbers() > 0) {
            CString line;
            // Each line has 8 bytes: code 0xB0A1 gives the text "b0a1", the raw bytes B0 and A1,
            // and the line end. The written count is thus the number of lines.
            line.Format("%02x%02x%c%c\r\n", lead, trail, lead, trail);
            out.Write(line.GetString(), UINT(line.GetLength()));
            ++r.written;
        }
        return 0;
    });
    out.Close();
    return r;
}

} // namespace glyphsmith
