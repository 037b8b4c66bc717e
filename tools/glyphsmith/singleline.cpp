// Single-line (stroke) glyphs: a character's outline replaced by its centre lines, computed at
// one eighth of the font's pixels by the centre-line path service of the carving engine, either
// over the whole character or per ring group (an outer ring with the holes it holds).
#include <cstring>

#include "drawbook/output/shapechecks.h"
#include "platform/base/file.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/carve3d/singlepath.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "tools/glyphsmith/glyphruns.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

namespace glyphsmith {

namespace {

// Applied after the outline has been shrunk by 0.125, so 0.2 here corresponds to 1.6 units at the
// font's own scale. Changing the shrink factor changes what this distance means.
constexpr double kCentreLineDistance = 0.2;

// The problem list "ERRORTXT.TXT" and the report, created anew by the single-line commands.
void CreateAnew(CFile& file, const char* name) {
    CFileException e;
    if (!file.Open(name, CFile::modeCreate | CFile::modeReadWrite, &e)) throw e;
}

// Keeps a font selected in the device context for the length of a scope, also when an exception
// leaves it. The destructor body puts the old font back before the member m_font is destroyed,
// because a GDI font must not be deleted while it is selected. If the font cannot be created, the
// context is left as it was.
class SelectedFont {
public:
    SelectedFont(CDC& dc, const LOGFONT& lf) : m_dc(dc) {
        m_ok = m_font.CreateFontIndirect(&lf) != 0;
        if (m_ok) m_old = m_dc.SelectObject(&m_font);
    }
    ~SelectedFont() {
        if (m_ok && m_old) m_dc.SelectObject(m_old);
    }
    bool Ok() const { return m_ok; }

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
    bool m_ok = false;
};

RunResult Stopped(int written) {
    RunResult r;
    r.kind = RunResult::kStopped;
    r.written = written;
    return r;
}

} // namespace

// Shrinks the outline, resolves its intersections, traces centre lines into out and scales both
// arrays back. The factors 0.125 and 8 cancel exactly, but in does not return unchanged: it holds
// the rings that came out of the intersection check. The result is the status of GetSinglePath, in
// group mode the statuses of all groups joined by OR, so one failing group is enough to make it
// nonzero.
int CGlyphRuns::MakeSingleLineGlyph(CWnd* progress, CRingArray& out, CRingArray& in, int byRingGroup,
                                    CFile& report, CString& format) {
    out.RemoveAll();
    const CDPoint origin(0, 0);
    in.Stretch(origin, 0.125, 0.125);
    {
        CRingArray split;
        CheckRingArrayIntersect(split, in, report, format, 1);
        in.RemoveAll();
        in.Add(split);
    }
    int status = 0;
    if (!byRingGroup) {
        status = GetSinglePath(progress, out, in, kCentreLineDistance);
    } else {
        const int n = in.GetRingNumbers();
        std::vector<int> flag(static_cast<size_t>(n));
        std::vector<CDRect> box(static_cast<size_t>(n));
        CFigureArray figures;
        // Direction and bounding box are gathered once per ring, because the pairing below
        // compares every starting ring with all the others. The temporary array one exists just to
        // get the box of a single ring.
        for (int k = 0; k < n; ++k) {
            in.GetRing(figures, k);
            flag[size_t(k)] = figures.GetAdvDirection();
            CRingArray one;
            one.AddNewRing(figures);
            box[size_t(k)] = one.GetOutRect();
        }
        for (int i = 0; i < n; ++i) {
            // A ring of direction 0 never starts a group, and one of direction 1 never joins
            // another's. A direction 0 ring that lies in no other ring therefore adds nothing to
            // out.
            if (flag[size_t(i)] == 0) continue;
            CRingArray group;
            in.GetRing(figures, i);
            group.AddNewRing(figures);
            for (int j = 0; j < n; ++j) {
                if (j == i || flag[size_t(j)] == 1) continue;
                CDRect common;
                common.IntersectRect(box[size_t(i)], box[size_t(j)]);
                // The box test is a cheap filter: a box spanning 2 to 5 inside one of 0 to 10 is
                // its own intersection and passes, while 8 to 12 is cut to 8 to 10 and fails.
                // Boxes can nest although the shapes do not, so the ring's first point must also
                // lie in the group. The size test guards GetAt(0) against an empty ring.
                if (!(common == box[size_t(j)])) continue;
                in.GetRing(figures, j);
                if (figures.GetSizes() == 0 || !group.IsPointInIt(figures.GetAt(0).P0)) continue;
                group.AddNewRing(figures);
            }
            CRingArray lines;
            status |= GetSinglePath(progress, lines, group, kCentreLineDistance);
            out.Add(lines);
        }
    }
    in.Stretch(origin, 8, 8);
    out.Stretch(origin, 8, 8);
    return status;
}

// Handles one code from font outline to file entry. A code without an outline is written at once,
// with the document's glyph still cleared; a code the file already holds is left alone, so
// repeating a run over the same file skips the costly tracing. Otherwise the centre lines are made
// and written, even when the status is nonzero; that status just adds the character to problems,
// if a list was given.
void CGlyphRuns::SingleLineOne(CString& file, const unsigned char* bytes, int count, int byRingGroup,
                               CFile& report, CString& format, CFile* problems, BOOL oneByteFile) {
    const int lead = bytes[0], trail = count == 2 ? bytes[1] : 32;
    const auto write = [&] {
        if (oneByteFile)
            m_doc.WriteOneByteGlyph(file, lead, 0);
        else
            m_doc.WriteGlyph(file, lead, trail);
    };
    m_doc.m_outline.RemoveAll();
    m_doc.m_glyph.RemoveAll();
    const int ok = oneByteFile ? GetEnglishTTFTextBorder(m_doc.m_outline, &m_dc, tagPOINT{0, 0},
                                                         reinterpret_cast<const char*>(bytes), 1)
                               : GetTTFTextBorder(m_doc.m_outline, &m_dc, tagPOINT{0, 0}, bytes, count);
    if (!ok || m_doc.m_outline.GetRingNumbers() == 0) {
        write();
        return;
    }
    if (oneByteFile ? m_doc.ReadGlyph(file, lead, 32) : m_doc.ReadGlyph(file, lead, trail)) return;
    m_doc.m_glyph.RemoveAll();
    const int status = MakeSingleLineGlyph(m_host.ProgressWindow(), m_doc.m_glyph, m_doc.m_outline,
                                           byRingGroup, report, format);
    if (status && problems) {
        CString line;
        // The temporary strings live until the Format call ends, so their c_str pointers are valid
        // there. A double-byte character makes a line of 4 bytes, its own two and the line end.
        line.Format("%s\r\n", count == 2 ? std::string{char(lead), char(trail)}.c_str()
                                         : std::string{char(lead)}.c_str());
        problems->Write(line.GetString(), UINT(line.GetLength()));
    }
    m_host.Show();
    write();
    m_host.Show();
}

RunResult CGlyphRuns::AllSingleLine(const CString& face, CString& file, int size, BOOL bold,
                                    const CodeRange& range) {
    m_doc.m_fileName = file;
    SetFont(face, -size, bold ? 700 : 400, 1, 4);
    // SetFont has to come first, since the font is made from m_logFont, and the selection has to
    // precede GetTextMetrics below, which reports on the font selected in the context.
    SelectedFont font(m_dc, m_doc.m_logFont);
    if (!font.Ok()) m_host.Message("Create Font Fail");
    CFile report, problems;
    CreateAnew(report, "ERRORSTA.TXT");
    CreateAnew(problems, "ERRORTXT.TXT");
    CString format = ReportTemplate();
    TEXTMETRIC tm{};
    // A file whose head can be read is continued and keeps its glyphs; otherwise a new one is
    // created with the metrics of the selected font.
    if (!m_doc.ReadFontFileHead(file, tm)) {
        m_dc.GetTextMetrics(&tm);
        m_doc.CreateDoubleByteFontFile(file, tm);
    }
    RunResult r;
    int count = 0;
    // These 96 codes are traced as whole characters, without a stop check or a pause; the
    // double-byte codes below are traced per ring group. With the full range the first double-byte
    // code is thus number 97 in the progress lines.
    for (int code = 0x20; code <= 0x7F; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        const unsigned char b[1] = {BYTE(code)};
        SingleLineOne(file, b, 1, 0, report, format, &problems, FALSE);
        ++r.written;
    }
    bool stopAfterRow = false;
    for (int lead = 0xA1; lead <= 0xA9; ++lead) {
        for (int trail = 0xA0; trail <= 0xFE; ++trail) {
            if (!range.Contains(lead, trail)) continue;
            const char text[3] = {char(lead), char(trail), 0};
            m_host.Progress(ProgressLine(text, ++count, lead, trail));
            // A stop found here leaves the current code undone and uncounted. After the pause
            // below, kPauseStop ends the run with the code counted, while kPauseEscape lets the
            // row of this lead byte finish first.
            if (m_host.StopRequested()) return Stopped(r.written);
            const unsigned char b[2] = {BYTE(lead), BYTE(trail)};
            SingleLineOne(file, b, 2, 1, report, format, &problems, FALSE);
            ++r.written;
            const PauseResult p = PauseAfterGlyph();
            if (p == kPauseStop) return Stopped(r.written);
            if (p == kPauseEscape) stopAfterRow = true;
        }
        if (stopAfterRow) return Stopped(r.written);
    }
    return r;
}

RunResult CGlyphRuns::EnglishSingle(const CString& face, CString& file, int size, BOOL bold, BOOL stroke) {
    m_doc.m_fileName = file;
    SetFont(face, -size, bold ? 700 : 400, 1, 4);
    SelectedFont font(m_dc, m_doc.m_logFont);
    if (!font.Ok()) m_host.Message("Create Font Fail");
    CFile report;
    CreateAnew(report, "ERRORSTA.TXT");
    CString format = ReportTemplate();
    TEXTMETRIC tm{};
    if (!m_doc.ReadFontFileHead(file, tm)) {
        m_dc.GetTextMetrics(&tm);
        m_doc.CreateOneByteFontFile(file, tm);
    }
    RunResult r;
    int count = 0;
    // Starts at 0x21, so the space gets no entry and 95 codes are handled. The null problem list
    // means that a nonzero tracing status leaves no line behind.
    for (int code = 0x21; code <= 0x7F; ++code) {
        const char text[2] = {char(code), 0};
        m_host.Progress(ProgressLine(text, ++count, code, 32));
        const unsigned char b[1] = {BYTE(code)};
        SingleLineOne(file, b, 1, stroke ? 1 : 0, report, format, nullptr, TRUE);
        ++r.written;
    }
    return r;
}

} // namespace glyphsmith
