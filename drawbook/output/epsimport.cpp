// EPS and AI into the drawing: the converter library (pagescript, loaded from the program
// folder only) turns the file into a simple path text in a private folder made for the call;
// when that text yields nothing the input itself is parsed as plain PostScript.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/output/epsparse.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "platform/base/globalmem.h"
#include "platform/base/library.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

using namespace importers;

namespace {

// One PostScript point in millimetres, 72 points to the inch: 72 points come out as 25.4.
constexpr double kPt = 25.4 / 72;
constexpr size_t kNumberChars = 100;

// Number runs of a line, as the EPS grammar has them: digits, signs and points with one
// exponent letter after such a character. `ended` tells whether another character followed.
struct Number {
    double value;
    bool ended;
};

// Signs and points belong to a run wherever they stand, so "3-4" is one run, not two numbers. In
// "10 20 m" both numbers are ended; in a line that stops right after "10 20" the second is not,
// and may have been cut.
std::vector<Number> ScanNumbers(std::string_view line, size_t maxNumbers = 64) {
    std::vector<Number> out;
    auto numeric = [](char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); };
    size_t i = 0;
    while (i < line.size()) {
        if (!numeric(line[i])) {
            ++i;
            continue;
        }
        std::string text;
        bool exponent = false;
        while (i < line.size()) {
            const char c = line[i];
            if (numeric(c)) {
                // Characters beyond the limit are still consumed, so an overlong run stays one
                // number and does not split into several.
                if (text.size() < kNumberChars) text += c;
                ++i;
            } else if (!exponent && (c == 'e' || c == 'E' || c == 'd' || c == 'D') && !text.empty()) {
                exponent = true;
                if (text.size() < kNumberChars) text += c;
                ++i;
            } else {
                break;
            }
        }
        out.push_back({ParseDouble(text), i < line.size()});
        // Lines of numbers beyond what any command takes are not collected further.
        if (out.size() >= maxNumbers) break;
    }
    return out;
}

bool Contains(std::string_view s, const char* what) {
    return s.find(what) != std::string_view::npos;
}
bool ContainsAfterFirst(std::string_view s, const char* what) {
    // Searching from the second character ignores a match at the very start of the line. An empty
    // line simply finds nothing.
    const size_t at = s.find(what, 1);
    return at != std::string_view::npos;
}

std::string Lower(std::string_view s) {
    std::string l(s);
    for (char& c : l)
        c = char(std::tolower((unsigned char)c));
    return l;
}

// Lines of the text: a line ends at LF or CR; the end character stays so that a number before
// it counts as ended. Lines are cut to what a buffer of `chars` holds.
template <class Visit> void ForEachLine(std::string_view text, size_t chars, Visit visit) {
    size_t at = 0;
    while (at < text.size()) {
        // A CR LF pair gives the line and then a second one holding only the LF, which matches no
        // command.
        size_t end = text.find_first_of("\r\n", at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(at, end - at);
        at = end;
        if (line.size() > chars) line = line.substr(0, chars);
        if (!visit(line)) return;
    }
}

// Takes the text line by line: path commands fill m_figures, a finished path becomes a ring in
// m_rings, and Element turns the gathered rings into one drawing element. Raw PostScript and
// converter text share the commands but differ in scale, in the lines admitted and in how CMYK
// colours apply.
class EpsParser {
public:
    // The folder and the result are held by reference and must outlive the parser.
    EpsParser(CDrawBook& book, bool raw, const std::string& folder, EpsParseResult& r)
        : m_book(book), m_raw(raw), m_folder(folder), m_r(r) {
        if (raw) m_sx = m_sy = 1.0;
    }

    void Line(std::string_view own);
    void Element();

private:
    CDrawBook& m_book;
    bool m_raw;
    const std::string& m_folder;
    EpsParseResult& m_r;
    bool m_body = false;
    // Units per point of the converter text until a resolution line replaces them.
    double m_sx = 600.0 / 72, m_sy = 600.0 / 72;
    // Current point in the units of the text; only the figures hold converted points.
    CDPoint m_cur{0, 0};
    bool m_started = false;
    int m_colour = 0;
    CFigureArray m_figures;
    CRingArray m_rings;
    // Rings below this index already have their colour from an earlier CMYK line.
    int m_coloured = 0;
    bool m_firstResult = true;

    CDPoint Conv(CDPoint p) const {
        if (m_raw) return CDPoint(p.x * kPt, p.y * kPt);
        // At the starting scale of 600/72 an x of 600 is one inch and gives 25.4; raw text reaches
        // the same value with 72.
        return CDPoint(p.x * 25.4 / (72 * m_sx), p.y * 25.4 / (72 * m_sy));
    }
    void FiguresToRing() {
        // An empty path adds no ring, so the callers need not check whether a path is open.
        if (m_figures.GetSizes() == 0) return;
        m_rings.AddNewRing(m_figures);
        m_rings.SetRingAttr(m_rings.GetRingNumbers() - 1, m_colour);
        m_figures.RemoveAll();
    }
    void PageBox(std::string_view line) {
        float v[4] = {0, 0, 0, 0};
        ReadEpsNumbers(v, std::string(line).c_str(), 4);
        m_r.pageBox = CDRect(v[0] * kPt, v[1] * kPt, v[2] * kPt, v[3] * kPt);
    }
    void Image(std::string_view own);
};

void EpsParser::Image(std::string_view own) {
    if (m_folder.empty()) return;
    // The search runs on a lowered copy, but the name is cut from the line as written, since file
    // names are case sensitive here.
    const size_t at = Lower(own).find(" image");
    std::string name(own.substr(0, at));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.erase(0, 1);
    if (name.empty()) return;
    // Only a file of the call's own folder is loaded, and deleted.
    std::filesystem::path p(name);
    if (p.has_parent_path()) {
        std::error_code ec;
        // Both folders are resolved first, so links and ".." parts are compared by where they
        // really lead.
        if (std::filesystem::weakly_canonical(p.parent_path(), ec) !=
            std::filesystem::weakly_canonical(m_folder, ec))
            return;
        p = p.filename();
    }
    if (p.filename() != p || name == "." || name == "..") return;
    const std::string full = m_folder + "/" + p.string();
    struct stat st;
    // lstat does not follow links, so a link with a matching name is refused as not being a
    // regular file.
    if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The file is deleted after the attempt whether or not it could be loaded.
    HDIB dib = GetImageDIB(CString(platform::ToSuitePath(full).c_str()), 2);
    ::unlink(full.c_str());
    if (!dib) return;
    int xr = 0, yr = 0;
    const CRect px = GetPicRectRes(dib, &xr, &yr);
    CImageSet* images = m_book.GetImageSet();
    if (!images || xr <= 0 || yr <= 0) {
        GlobalFree(dib);
        return;
    }
    // The size is worked out in integers and loses its fraction: 600 pixels at a resolution of
    // 11811 give 50.
    const CDRect box(0, 0, double(px.Width() * 1000 / xr), double(px.Height() * 1000 / yr));
    const int index = images->AddAnImage(dib, box, 0);
    if (index < 0) return;
    if (m_book.AddAnEle(m_book.GetImageSetIndex(), index, 0) < 0) return;
    // The first result replaces the all-zero box, which would otherwise pull the union to the
    // origin.
    if (m_firstResult) {
        m_r.resultBox = box;
        m_firstResult = false;
    } else {
        m_r.resultBox.left = std::min(m_r.resultBox.left, box.left);
        m_r.resultBox.right = std::max(m_r.resultBox.right, box.right);
        m_r.resultBox.top = std::min(m_r.resultBox.top, box.top);
        m_r.resultBox.bottom = std::max(m_r.resultBox.bottom, box.bottom);
    }
}

void EpsParser::Element() {
    // A path not yet closed still belongs to this element, so it becomes a ring before the rings
    // are counted.
    FiguresToRing();
    if (m_rings.GetRingNumbers() == 0) return;
    CDRect box = m_rings.GetOutRect();
    if ((box.Width() < 0.00001 && box.Height() < 0.00001) || HasNoSize(m_rings)) {
        m_rings.RemoveAll();
        return;
    }
    // PostScript's y axis points up. Mirroring and then adding the box's bottom, which holds the
    // upper page edge, maps y to bottom - y: with a bottom of 50.8, 10 becomes 40.8. Without a
    // page box the y values stay as they are.
    if (m_r.pageBox.Height() > 0.00001) {
        m_rings.Stretch(CDPoint(0, 0), 1, -1);
        m_rings.MoveGraph(0, m_r.pageBox.bottom, 0);
    }
    m_rings.MoveGraph(-m_r.pageBox.left, 0, 0);
    // Measured again because the mirroring and moves have shifted the rings.
    box = m_rings.GetOutRect();
    // The result box starts as the all-zero box.
    m_r.resultBox.left = std::min(m_r.resultBox.left, box.left);
    m_r.resultBox.right = std::max(m_r.resultBox.right, box.right);
    m_r.resultBox.top = std::min(m_r.resultBox.top, box.top);
    m_r.resultBox.bottom = std::max(m_r.resultBox.bottom, box.bottom);
    m_firstResult = false;
    CGraphSet* graphs = m_book.GetGraphSet();
    if (graphs) {
        tagELEATTRIBUTE attr{m_colour, 0, 0.0};
        const int index = graphs->AddRingArray(0, m_rings, box, &attr, 1);
        if (index >= 0) {
            if (m_book.AddAnEle(m_book.GetGraphSetIndex(), index, 0) >= 0)
                m_r.added = true;
            else
                graphs->RemoveEle(index);
        }
    }
    m_rings.RemoveAll();
    m_figures.RemoveAll();
    // The ring list is empty again, so the colour index has to restart with it.
    m_coloured = 0;
}

// Commands are found as substrings of the lowered line and the first match wins, so the order of
// the tests is part of the grammar. Short forms such as " m" and " l" need the space before them.
void EpsParser::Line(std::string_view own) {
    const std::string l = Lower(own);
    const std::string ownCopy(own);
    const char* line = l.c_str();
    if (m_raw) {
        // Before the setup ends, raw text is searched for the bounding box alone; a later match,
        // such as a high resolution box, replaces an earlier one. Missing numbers stay 0.
        if (!m_body) {
            if (Contains(l, "boundingbox:")) {
                const std::vector<Number> n = ScanNumbers(l);
                double v[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < 4 && k < n.size(); ++k)
                    v[k] = n[k].value;
                m_r.pageBox = CDRect(v[0] * kPt, v[1] * kPt, v[2] * kPt, v[3] * kPt);
            } else if (Contains(l, "%%endpagesetup") || Contains(l, "%%endsetup") ||
                       Contains(l, "%%endresource")) {
                m_body = true;
            }
            return;
        }
        // Resource definitions are not drawing; the matching end line switches the body on again.
        if (Contains(l, "%%beginresource")) m_body = false;
        // Operands come before the operator in PostScript, so "10 20 m" passes, while a line
        // starting with a letter, a slash or a percent sign is dropped.
        if (!l.empty() && l[0] != '\r' && l[0] != '\n' && !IsNumberChar(l[0])) return;
        // Brackets, braces and slashes mark procedures, arrays, strings and names, whose numbers
        // are not path points.
        if (l.find_first_of("}/{[]()") != std::string::npos) return;
    }
    int ok = 0;
    if (Contains(l, " moveto") || Contains(l, " mo") || Contains(l, " m")) {
        // A new start point ends the running path, even one that was never closed.
        FiguresToRing();
        m_started = true;
        const CDPoint p = ReadEpsPoint(line, ok);
        if (ok) m_cur = p;
    } else if (Contains(l, "resolution")) {
        float v[4] = {0, 0, 0, 0};
        ReadEpsNumbers(v, line, 2);
        // Both values must be usable, because Conv divides by them; otherwise the earlier scale
        // stays.
        if (double(v[0]) * v[1] > 0.00001) m_sx = v[0], m_sy = v[1];
    } else if (Contains(l, " lineto") || Contains(l, " li") || Contains(l, " l")) {
        const CDPoint p = ReadEpsPoint(line, ok);
        // A line needs a start point from an earlier move. An unreadable point leaves the current
        // point where it was.
        if (ok && m_started) {
            m_figures.Add(LineFigure(Conv(m_cur), Conv(p)));
            m_cur = p;
        }
    } else if (Contains(l, "textout")) {
        // A text and the current point; no element.
    } else if (Contains(l, "pageboundingbox") || Contains(l, "boundingbox:")) {
        PageBox(l);
    } else if (Contains(l, "image")) {
        if (!m_raw) Image(ownCopy);
    } else if (Contains(l, "setcolor")) {
        m_colour = m_book.GetNearColorIndex(ReadEpsColor(line, 1));
        if (m_rings.GetRingNumbers() > 0) m_rings.SetRingAttr(m_rings.GetRingNumbers() - 1, m_colour);
    } else if (Contains(l, "setcmykcolor") || Contains(l, " k") || ContainsAfterFirst(l, "cmyk")) {
        // In raw text a colour holds for what follows, so the running path is closed off with the
        // old colour first.
        if (m_raw) FiguresToRing();
        m_colour = m_book.GetNearColorIndex(ReadEpsColor(line, 0));
        if (!m_raw) {
            // In converter text the colour comes after its paths and is given to the rings added
            // since the last such line: with 3 coloured and 5 present, rings 3 and 4 get it.
            for (int r = m_coloured; r < m_rings.GetRingNumbers(); ++r)
                m_rings.SetRingAttr(r, m_colour);
            m_coloured = m_rings.GetRingNumbers();
        }
    } else if (Contains(l, "curveto") || Contains(l, " c")) {
        tagFIGURE f{};
        const CDPoint p3 = ReadEpsCurve(f, line, ok);
        if (ok) {
            CDPoint c[4] = {Conv(m_cur), Conv(f.P1), Conv(f.P2), Conv(p3)};
            m_figures.Add(BezierFigure(c));
            m_cur = p3;
        }
    } else if (Contains(l, "closepath") || ContainsAfterFirst(l, "@cp") || Contains(l, "cp")) {
        const int n = m_figures.GetSizes();
        if (n > 0) {
            const CDPoint last = m_figures[n - 1].P3, first = m_figures[0].P0;
            // The closing line is added only when the ends differ, which avoids a segment of no
            // length.
            if (last != first) m_figures.Add(LineFigure(last, first));
        }
        FiguresToRing();
    } else if (Contains(l, "newpath") || Contains(l, "stroke")) {
        Element();
    }
}

// A private folder for one call, removed with all it holds.
struct CallFolder {
    std::string path;
    CallFolder() {
        std::string tmpl = platform::TempFolder() + "/epsXXXXXX";
        // mkdtemp fills in the name and makes the folder for the owner alone. On failure the path
        // stays empty, which the caller tests.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~CallFolder() {
        if (path.empty()) return;
        std::error_code ec;
        // The error code form does not throw for file errors, which matters in a destructor.
        std::filesystem::remove_all(path, ec);
    }
};

bool CopyInto(const std::string& from, const std::string& to) {
    std::string data;
    if (!ReadWholeFile(platform::ToSuitePath(from).c_str(), data)) return false;
    // There is no O_CREAT, so the target must already exist; ProcessEpsFile creates it before the
    // conversion. A link in its place is refused.
    const int fd = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    size_t done = 0;
    // A write may take only part of the data, so the loop goes on from where it stopped; the size
    // check at the end reports a failure.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::close(fd);
    return done == data.size();
}

} // namespace

BOOL IsNumberChar(char c) {
    // The space counts too, so indented lines pass the raw filter.
    return c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

CDPoint ReadEpsPoint(const char* line, int& ok) {
    ok = 0;
    CDPoint p(0, 0);
    int found = 0;
    for (const Number& n : ScanNumbers(line ? line : "", 8)) {
        // A number that runs into the end of the line may be cut short and is not taken as a
        // coordinate.
        if (!n.ended) break;
        (found == 0 ? p.x : p.y) = n.value;
        if (++found == 2) break;
    }
    ok = found == 2;
    return p;
}

CDPoint ReadEpsCurve(tagFIGURE& figure, const char* line, int& ok) {
    // Scanning up to 8 numbers lets a seventh be seen, so a line with too many is refused instead
    // of being read as a curve.
    const std::vector<Number> n = ScanNumbers(line ? line : "", 8);
    double v[6] = {0, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < 6 && k < n.size(); ++k)
        v[k] = n[k].value;
    figure.P1 = CDPoint(v[0], v[1]);
    figure.P2 = CDPoint(v[2], v[3]);
    figure.P3 = CDPoint(v[4], v[5]);
    ok = n.size() == 6;
    return CDPoint(v[4], v[5]);
}

COLORREF ReadEpsColor(const char* line, int isRgb) {
    float k[4] = {0, 0, 0, 0};
    int found = 0;
    for (const Number& n : ScanNumbers(line ? line : "", 8)) {
        if (!n.ended || found == 4) break;
        // Components run from 0 to 1 and are clamped before scaling; missing ones stay 0, which
        // means black in RGB and white in CMYK.
        k[found++] = std::clamp(float(n.value), 0.0f, 1.0f) * 255;
    }
    auto byte = [](double v) { return BYTE(std::clamp(v, 0.0, 255.0)); };
    if (isRgb) return RGB(byte(k[0]), byte(k[1]), byte(k[2]));
    // Each channel is the ink's remainder times that of black: black at 0.5 alone gives 255 *
    // 127.5 / 255, stored as 127 in all three.
    return RGB(byte((255 - k[0]) * (255 - k[3]) / 255), byte((255 - k[1]) * (255 - k[3]) / 255),
               byte((255 - k[2]) * (255 - k[3]) / 255));
}

// The array needs room for four values whatever count is. Entries without a number are left
// untouched, so callers clear them first.
void ReadEpsNumbers(float* values, const char* line, int count) {
    const std::vector<Number> n = ScanNumbers(line ? line : "", 5);
    int stored = 0, ended = 0;
    for (const Number& x : n) {
        if (stored == 4) break; // four values at most; the rest of the line is skipped
        if (x.ended) {
            values[stored++] = float(x.value);
            ++ended;
        } else if (ended < count) {
            values[stored++] = float(x.value);
        }
    }
}

void ParseEpsText(CDrawBook& book, std::string_view text, bool raw, const std::string& imageFolder,
                  EpsParseResult& result) {
    EpsParser parser(book, raw, imageFolder, result);
    ForEachLine(text, 126, [&](std::string_view line) {
        parser.Line(line);
        return true;
    });
    // The text may stop without a stroke or newpath, and the rings gathered so far would be lost
    // without this call.
    parser.Element();
}

void CDrawBook::ProcessEpsFile(CDRect& box, CString& path) {
    SetImportStatus(IMPORT_OK);
    HMODULE lib = LoadProgramLibrary("pagescript.so");
    auto trans = reinterpret_cast<void (*)(char*, char*)>(GetProcAddress(lib, "TransPS"));
    if (!lib || !trans) {
        if (lib) FreeLibrary(lib);
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    box = CDRect(0, 0, 0, 0);
    CallFolder folder;
    const std::string input = platform::MapPath(path);
    std::string output;
    if (!folder.path.empty()) {
        output = folder.path + "/out.pqv";
        // Created up front, exclusively and for the owner alone, so that the converter and
        // CopyInto both write to a file already in place.
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else
            output.clear();
    }
    if (output.empty() || ::access(input.c_str(), R_OK) != 0) {
        FreeLibrary(lib);
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    trans(const_cast<char*>(input.c_str()), output.data());
    // The library is needed for the conversion only and is released before the parsing starts.
    FreeLibrary(lib);

    EpsParseResult result;
    result.pageBox = CDRect(0, 0, 0, 0);
    result.resultBox = CDRect(0, 0, 0, 0);
    std::string text;
    if (!ReadWholeFile(platform::ToSuitePath(output).c_str(), text)) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    bool raw = false;
    // An empty output means the converter produced nothing, so the input is copied over it and
    // read as raw PostScript.
    if (text.empty()) {
        raw = true;
        if (!CopyInto(input, output) || !ReadWholeFile(platform::ToSuitePath(output).c_str(), text)) {
            SetImportStatus(IMPORT_NOT_OPENED);
            return;
        }
    }
    ParseEpsText(*this, text, raw, folder.path, result);
    if (!raw && !result.added) {
        if (CopyInto(input, output) && ReadWholeFile(platform::ToSuitePath(output).c_str(), text)) {
            // The page box found in the converter text must not carry over, since the raw text is
            // mirrored and shifted by its own.
            result.pageBox = CDRect(0, 0, 0, 0);
            ParseEpsText(*this, text, true, folder.path, result);
        }
    }
    box = result.resultBox;
    if (!result.added) SetImportStatus(IMPORT_NOTHING_FOUND);
}
