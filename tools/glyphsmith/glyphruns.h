// The conversion runs of the font maker: each walks a range of character codes, renders or reads
// each character's outline into the document's m_outline, cleans it into m_glyph, shows both and
// writes m_glyph into the target font file through the document's writers.
//
// A run talks to its surroundings through CGlyphRunHost only: progress lines, showing, the
// cancellation check, the pause and the questions a run asks. The view answers them with the
// window, the batch entry with standard output, tests with a script. File errors are the class
// library's CFileException, thrown to the caller, and leave every glyph written before them
// complete in the file.
#pragma once

#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CDC;
class CFile;
class CRingArray;
class CWnd;
class CGlyphsmithDoc;

namespace glyphsmith {

// Answers of the pause.
enum PauseResult {
    kPauseDone = 0,   // the time passed
    kPauseEscape = 1, // Escape: the run ends after the current row (or only the pause)
    kPauseStop = 2,   // a close request or Exit: the run ends now
};

class CGlyphRunHost {
public:
    virtual ~CGlyphRunHost() = default;
    // The status line of the run.
    virtual void Progress(const CString& line) = 0;
    // Repaints every view of the document at once; the rings are the document's.
    virtual void Show() = 0;
    // Takes one waiting message: TRUE when it asks the run to stop (Escape, close, Exit).
    virtual BOOL StopRequested() = 0;
    // Waits seconds, taking messages meanwhile.
    virtual PauseResult Pause(int seconds) = 0;
    // The "error found" question after overlaps were removed: IDOK goes on, IDCANCEL skips.
    virtual int ErrorFound() = 0;
    // A message box with one text.
    virtual void Message(const CString& text) = 0;
    // The window centre-line computations report their progress to (message 1424); NULL for none.
    virtual CWnd* ProgressWindow() { return nullptr; }
};

// The double-byte codes a run visits: every code of lead 0x81-0xFE and trail 0x40-0xFE
// (without 0x7F) from first to last, both included.
struct CodeRange {
    WORD first = 0x8140;
    WORD last = 0xFEFE;
    bool Contains(int lead, int trail) const {
        const int code = lead << 8 | trail;
        return code >= first && code <= last;
    }
};

// The outcome of a run: finished, stopped by the user, or ended before converting (a dialog or
// list that gave nothing, a file that could not be opened), with the cause.
struct RunResult {
    enum Kind { kDone, kStopped, kFailed } kind = kDone;
    CString cause;
    int written = 0; // glyphs written (empty entries included)
};

// The progress line of one code ("Now Prcessing..."); trail 32 for one-byte codes.
CString ProgressLine(const char* bytes, int count, int lead, int trail);

// The report template (string 51530) with its line end; the built-in text when the resources
// lack it.
CString ReportTemplate();

// The settings that replace fixed paths: a file of the program folder unless the profile names
// another. key is "Big5Table" (big5tbl.txt) or "FaceData" (face.dat).
CString SettingPath(const char* key);

class CGlyphRuns {
public:
    CGlyphRuns(CGlyphsmithDoc& doc, CGlyphRunHost& host, CDC& dc) : m_doc(doc), m_host(host), m_dc(dc) {}

    // "GBK...": one TrueType face into a double-byte file, continued where an earlier run
    // stopped. range limits the double-byte phase.
    RunResult ConvertGBKFont(CString& face, CString& file, const CodeRange& range = {});
    // "&English..." and "&Russian...": a face into a one-byte file.
    RunResult ConvertEnglish(const CString& face, CString& file, int size, BOOL bold);
    RunResult ConvertRussian(const CString& face, CString& file, int size);
    // "All GBK...": every (face, file) pair of a list file.
    RunResult ConvertAllGBK(const CString& listFile);
    // "GBK From KZ6..." and "Check All Kz6": glyphs of suite files cleaned again into others.
    RunResult ConvertFromKz6(const CString& listFile);
    RunResult CheckAllKz6(const CString& listFile);
    // "ChangeSingle" and "English Replace...": the one-byte glyphs of one file into another.
    RunResult ChangeSingle(CString& source, CString& destination);
    RunResult EnglishReplace(CString& source, CString& destination);
    // "Big5ToGB...": a Big5-coded file into a GB-coded one through the re-coding table.
    RunResult Big5ToGB(CString& source, CString& destination, const CString& table);
    // "WriteTable...": the codes the face has, as a text table.
    RunResult WriteTable(const CString& face, const CString& file, int size, BOOL bold);

    // Single-line runs: "All Single Line..." (double-byte symbol rows into a double-byte file)
    // and "English Single..." (one-byte codes into a one-byte file).
    RunResult AllSingleLine(const CString& face, CString& file, int size, BOOL bold,
                            const CodeRange& range = {});
    RunResult EnglishSingle(const CString& face, CString& file, int size, BOOL bold, BOOL stroke);
    // "bmp1616  font...": 16 x 16 bitmaps of a face, 32 bytes a character.
    RunResult WriteBitmapFont(const CString& face, CFile& file, CDC* view = nullptr);

    // Replaces out by the centre lines of in (scaled to one eighth for the computation, by ring
    // groups when byRingGroup is set); in is left cleaned of self-intersections. The
    // computation's status: non-zero when it reported a problem.
    static int MakeSingleLineGlyph(CWnd* progress, CRingArray& out, CRingArray& in, int byRingGroup,
                                   CFile& report, CString& format);

private:
    // Fills m_logFont for a run: face, height, weight, character set and precisions.
    void SetFont(const CString& face, int height, int weight, int charSet, int outPrecision);
    // The pause after a written glyph; kPauseDone when the document's pause is 0.
    PauseResult PauseAfterGlyph();
    // One TrueType code into the file, as the GBK run converts it.
    enum OneCode { kEmptyOrKept, kConverted, kSkipRow };
    OneCode ConvertOneGBK(CString& file, const unsigned char* bytes, int count, CFile& report,
                          const CString& format, BOOL askOnOverlap);
    // The single-line treatment of one rendered code.
    void SingleLineOne(CString& file, const unsigned char* bytes, int count, int byRingGroup, CFile& report,
                       CString& format, CFile* problems, BOOL oneByteFile);

    CGlyphsmithDoc& m_doc;
    CGlyphRunHost& m_host;
    CDC& m_dc;
};

} // namespace glyphsmith
