/*
 * Reads drawing files into the document, imports other formats into a page and sorts names by
 * their digits. A drawing passes through signature, fixed header and body in turn, and each stage
 * must succeed before the next; only after a trial read of the body are the document's own members
 * set. Import picks a branch by file extension, and EPS, PLT and DXF files end in the step that
 * stores rings and registers them as an element. Saving is refused and its commands are disabled.
 */
#include "tools/clipbench/clipbenchdoc.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "drawbook/model/docbody.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/importers.h"
#include "drawbook/text/textset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/resources.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/resource.h"

IMPLEMENT_DYNCREATE(CClipbenchDoc, CSingleEleDoc)

BEGIN_MESSAGE_MAP(CClipbenchDoc, CSingleEleDoc)
ON_COMMAND(ID_FOLDER_TOLIBRARY, &CClipbenchDoc::OnFolderToLibrary)
ON_COMMAND(ID_FOLDER_TRANSPLT, &CClipbenchDoc::OnFolderTransPlt)
ON_COMMAND(ID_FOLDER_TRANSEPS, &CClipbenchDoc::OnFolderTransEps)
// No save: the commands are taken here, before the class library's, and shown disabled.
ON_COMMAND(ID_FILE_SAVE, &CClipbenchDoc::OnNoSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CClipbenchDoc::OnNoSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CClipbenchDoc::OnUpdateNoSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CClipbenchDoc::OnUpdateNoSave)
END_MESSAGE_MAP()

namespace {

constexpr char kSignature[] = "QUOREL6!";
constexpr UINT kHeaderBytes = 104; // signature included

// The signature of string 51255; the built-in text when the resource is missing, so that a
// missing string never makes every file match.
CString Signature() {
    CString s;
    if (!s.LoadString(IDS_SIGNATURE) || s.IsEmpty()) s = kSignature;
    return s;
}

struct Header {
    CDRect page;
    tagBACKGRID grid{};
    int snapEnabled = 0, snapReserved = 0;
    double snapDistance = 0;
    int showGrid = 0;
};

// The bytes are put together lowest first, so the result does not depend on the machine's byte
// order or on alignment: 01 02 00 00 gives 513.
uint32_t U32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const BYTE* p) {
    return uint16_t(p[0] | p[1] << 8);
}
double F64(const BYTE* p) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = v << 8 | p[k];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// The fields after the signature (offsets of the file); false for values no writer makes.
bool DecodeHeader(const BYTE* b, Header& h) {
    // The fields lie packed without padding, so they are picked by offset instead of copying a
    // struct: the two-byte colour index at 44 is followed at once by the double at 46.
    h.page = CDRect(F64(b + 12), F64(b + 20), F64(b + 28), F64(b + 36));
    h.grid.colorIndex = U16(b + 44);
    h.grid.vSpacing = F64(b + 46);
    h.grid.hSpacing = F64(b + 54);
    h.grid.style = U16(b + 62);
    h.grid.originX = F64(b + 64);
    h.grid.originY = F64(b + 72);
    h.grid.option = U32(b + 80);
    h.snapEnabled = int(U32(b + 84));
    h.snapReserved = int(U32(b + 88));
    h.snapDistance = F64(b + 92);
    h.showGrid = int(U32(b + 100));
    // NaN has to be caught by isfinite; the size comparison alone is false for it and would let it
    // through.
    for (double d : {h.page.left, h.page.top, h.page.right, h.page.bottom, h.grid.vSpacing, h.grid.hSpacing,
                     h.grid.originX, h.grid.originY, h.snapDistance})
        if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
    return true;
}

// Reads up to n bytes; the count read.
UINT ReadSome(CArchive& ar, BYTE* out, UINT n) {
    UINT got = 0;
    while (got < n) {
        // One read may give fewer bytes than asked for, so the loop goes on until n are there or a
        // read gives none.
        const UINT k = ar.Read(out + got, n - got);
        if (k == 0) break;
        got += k;
    }
    return got;
}

// The body and guide lines, checked on a scratch drawing first so that a damaged body changes
// nothing; the version read, or -1.
int CheckBody(const std::vector<BYTE>& body) {
    // Works on its own copy, so the caller's bytes are untouched and can be read again from the
    // start.
    std::vector<BYTE> copy(body);
    CMemFile mem(copy.data(), UINT(copy.size()));
    CDrawBook scratch;
    CHintLineSet lines;
    try {
        CArchive ar(&mem, CArchive::load);
        if (!SerializeBodyAndHintLines(ar, scratch, lines)) return -1;
    } catch (...) {
        return -1;
    }
    return scratch.GetVersion();
}

} // namespace

CClipbenchDoc::CClipbenchDoc() = default;
CClipbenchDoc::~CClipbenchDoc() = default;

BOOL CClipbenchDoc::OnNewDocument() {
    m_drawBook.ClearMyself();
    m_undoRedo.ClearMySelf();
    return CSingleEleDoc::OnNewDocument();
}

void CClipbenchDoc::SetModifiedFlag(BOOL bModified) {
    m_bDrawingModified = bModified;
    CSingleEleDoc::SetModifiedFlag(bModified);
}

BOOL CClipbenchDoc::OnSaveDocument(LPCSTR) {
    return FALSE;
}

void CClipbenchDoc::OnUpdateNoSave(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

void CClipbenchDoc::Serialize(CArchive& ar) {
    if (!ar.IsLoading()) return;
    ReadDrawing(ar);
}

int CClipbenchDoc::ReadDrawing(CArchive& ar) {
    const CString sig = Signature();
    const UINT sigLen = UINT(sig.GetLength());
    std::vector<BYTE> head(sigLen);
    try {
        if (ReadSome(ar, head.data(), sigLen) != sigLen ||
            std::memcmp(head.data(), sig.GetString(), sigLen) != 0)
            return 0;
        // The array is indexed by file offset: the first 8 bytes, the place of the signature, stay
        // zero, and the remaining 96 of the 104 land at offsets 8 to 103.
        BYTE fields[kHeaderBytes]{};
        const UINT rest = kHeaderBytes - 8;
        if (ReadSome(ar, fields + 8, rest) != rest) return 0;
        Header h;
        if (!DecodeHeader(fields, h)) return 0;
        // The body is taken whole, checked on a scratch drawing, then read into this one.
        std::vector<BYTE> body;
        BYTE chunk[8192];
        // A short chunk is still appended; the loop ends when nothing more comes, so a 10000-byte
        // body arrives as 8192 and 1808 bytes.
        for (UINT k; (k = ReadSome(ar, chunk, sizeof chunk)) > 0;)
            body.insert(body.end(), chunk, chunk + k);
        const int version = CheckBody(body);
        if (version < 0) return 0;
        m_PageRect = h.page;
        // The file gives only a colour index for the grid, so the current rgb value is kept across
        // the assignment of the whole struct.
        const COLORREF rgb = m_BackGrid.rgb;
        m_BackGrid = h.grid;
        m_BackGrid.rgb = rgb;
        m_SnapPara.enabled = h.snapEnabled;
        m_SnapPara.reserved = h.snapReserved;
        m_SnapPara.distance = h.snapDistance;
        m_bShowGrid = h.showGrid;
        CMemFile mem(body.data(), UINT(body.size()));
        CArchive in(&mem, CArchive::load);
        SerializeBodyAndHintLines(in, m_drawBook, m_HintLineSet);
        if (m_drawBook.GetVersion() >= 102) SetInitMaybeCenter();
        return 1;
    } catch (...) {
        return 0;
    }
}

int CClipbenchDoc::ReadDrawingFile(const CString& path) {
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return 0;
    int ok = 0;
    try {
        CArchive ar(&file, CArchive::load, 40960);
        ok = ReadDrawing(ar);
    } catch (...) {
        ok = 0;
    }
    file.Abort();
    return ok;
}

CClipbenchDoc::ImportKind CClipbenchDoc::ImportKindOf(const CString& path) {
    // A dot in a folder name counts too when the file name has none: the extension is then no
    // known one and the file is taken as EPS, like a name without a dot.
    const int dot = path.ReverseFind('.');
    CString ext = dot >= 0 ? path.Mid(dot) : CString();
    ext.MakeUpper();
    if (ext == ".TXT") return importText;
    if (ext == ".EPS") return importEps;
    if (ext == ".PLT") return importPlt;
    if (ext == ".DXF") return importDxf;
    if (ext == ".KZ5") return importKz5;
    if (ext == ".KZ6") return importKz6;
    if (ext == ".TIF" || ext == ".BMP") return importPicture;
    return importEps;
}

// Two steps are needed: the graph set stores the rings and returns their index, and the book then
// registers that index as an element of the page. The returned number is the element's, not the
// index in the graph set.
int CClipbenchDoc::AddGraphElement(CRingArray& rings, int page) {
    if (rings.GetRingNumbers() <= 0) return -1;
    CGraphSet* graphs = m_drawBook.GetGraphSet();
    if (!graphs) return -1;
    tagELEATTRIBUTE attr{};
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, box, &attr, 1);
    if (index < 0) return -1;
    return m_drawBook.AddAnEle(m_drawBook.GetGraphSetIndex(), index, page);
}

int CClipbenchDoc::ImportFile(const CString& path, int page, CView* view, CDrawOutput* output) {
    int added = -1;
    switch (ImportKindOf(path)) {
    case importText: {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) break;
        // Bounded: a text block of more than a megabyte is no picture text.
        const ULONGLONG length = file.GetLength();
        if (length > (1u << 20)) {
            file.Abort();
            break;
        }
        // One byte more than the file, so there is room for the closing zero even when the file is
        // read in full.
        std::vector<char> text(size_t(length) + 1, '\0');
        UINT got = 0;
        while (got < length) {
            const UINT k = file.Read(text.data() + got, UINT(length - got));
            if (k == 0) break;
            got += k;
        }
        file.Abort();
        text[got] = '\0';
        CTextSet* set = m_drawBook.GetTextSet();
        if (!set) set = m_drawBook.AddTextSet();
        if (set) added = set->AddNewTextBlock(view, output, page, CDPoint(0, 0), text.data());
        UpdateAllViews(nullptr, 2);
        break;
    }
    case importEps: {
        CRingArray rings;
        std::string name(path.GetString());
        GetEps(rings, name.data());
        if (rings.GetRingNumbers() > 0) {
            CDRect box = rings.GetOutRect();
            box.NormalizeRect();
            // Turns the picture upside down and puts it at the origin. With y from 10 to 30, the
            // first move gives 0 to 20, mirroring gives -20 to 0, and moving by the height of 20
            // gives 0 to 20 again.
            rings.MoveGraph(-box.left, -box.top, 0);
            rings.Stretch(CDPoint(0, 0), 1, -1);
            rings.MoveGraph(0, box.Height(), 0);
            added = AddGraphElement(rings, page);
        }
        UpdateAllViews(nullptr);
        break;
    }
    case importPlt:
    case importDxf: {
        CRingArray rings;
        CString name = path;
        if (ImportKindOf(path) == importPlt)
            GetPlt(rings, name);
        else
            GetDXF(rings, name);
        if (rings.GetRingNumbers() > 0) {
            CDRect box = rings.GetOutRect();
            box.NormalizeRect();
            // Mirrored about its own middle, so the picture keeps its place: with y from 10 to 30
            // the axis is 20, and a point at 12 goes to 28.
            rings.Stretch(CDPoint(0, (box.top + box.bottom) / 2), 1, -1);
            added = AddGraphElement(rings, page);
        }
        UpdateAllViews(nullptr);
        break;
    }
    case importKz5: {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) break;
        if (IsKZ5File(file)) ReadOldKz5(file);
        file.Abort();
        UpdateAllViews(nullptr);
        break;
    }
    case importKz6: {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) break;
        try {
            // This goes through the ordinary reading of a drawing, so the page rectangle, grid and
            // snap settings are taken over as well; the page argument plays no part and the result
            // stays -1.
            CArchive ar(&file, CArchive::load, 4096);
            ReadDrawing(ar);
        } catch (...) {
        }
        file.Abort();
        break;
    }
    case importPicture:
        break;
    }
    return added;
}

void CClipbenchDoc::ClearDrawing() {
    m_drawBook.ClearMyself();
    m_undoRedo.ClearMySelf();
}

namespace clipbench {

unsigned long long DigitKey(const CString& text) {
    // Once at the highest value the key stays there, so two names whose digits exceed the range
    // count as equal.
    unsigned long long key = 0;
    for (int k = 0; k < text.GetLength(); ++k) {
        const char c = text[k];
        // Saturates instead of wrapping: a name of twenty digits still sorts after shorter ones.
        if (c >= '0' && c <= '9') key = key > (~0ull - 9) / 10 ? ~0ull : key * 10 + unsigned(c - '0');
    }
    return key;
}

void OrderByDigits(CStringArray& list, bool removeEqual) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < list.GetSize();) {
            const unsigned long long a = DigitKey(list[i]), b = DigitKey(list[j]);
            // After a removal the next entry has moved into place j, so j must not advance. With
            // keys 3, 1, 3 the first swap gives 1, 3, 3, and the last 3 is dropped when i is 1.
            if (removeEqual && a == b) {
                list.RemoveAt(j);
                continue;
            }
            if (a > b) {
                const CString t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
            ++j;
        }
    }
}

} // namespace clipbench
