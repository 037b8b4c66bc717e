// Building graph libraries from folders of pictures: each picture is read into the document's
// drawing (emptied before every picture) and its rings become one entry of the library.
#include <sys/stat.h>

#include "commonui/dialogs/tukufile.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/clipbenchdoc.h"
#include "tools/clipbench/dialogs.h"
#include "tools/clipbench/mainframe.h"

namespace {

// True for a regular file; a folder of that name does not count. The time is written on success,
// so a caller's zeroed value stays zero for a missing file.
bool Exists(const CString& path, struct timespec* mtime) {
    struct stat st;
    if (::stat(platform::MapPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (mtime) *mtime = st.st_mtim;
    return true;
}

// Strictly later: whole seconds decide, nanoseconds break a tie, and equal times give false.
bool Later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Drops trailing backslashes so that callers can append their own; a path that is a single
// backslash stays as it is.
CString WithoutSlash(CString folder) {
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '\\')
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// The entries of a pattern in the order found, without "." and ".."; files or folders.
void FindEntries(const CString& pattern, bool folders, bool paths, CStringArray& out) {
    CFileFind find;
    BOOL more = find.FindFile(pattern);
    while (more) {
        // CFileFind needs FindNextFile before an entry can be queried, and it returns zero on the
        // last entry while that entry is still valid. Hence the step comes first and the loop
        // tests its result only after the entry is handled.
        more = find.FindNextFile();
        if (find.IsDots() || (find.IsDirectory() != 0) != folders) continue;
        out.Add(paths ? find.GetFilePath() : find.GetFileTitle());
    }
}

// Builds a top-level entry (group 0, parent -1) whose width and height come from the rings' outer
// box, so the rings must have their final shape before this is called.
tagTUKUMANAGE NewEntry(const CString& name, const CRingArray& rings) {
    tagTUKUMANAGE entry{};
    SetTukuEntryName(entry, name);
    CDRect box = rings.GetOutRect();
    entry.dWidth = box.Width();
    entry.dHeight = box.Height();
    entry.nGroup = 0;
    entry.nParent = -1;
    return entry;
}

// The head (the file is made when missing) and the entries already listed.
bool OpenLibrary(const CString& library, tagTUKUHEAD& head, CTukuManageArray& table) {
    table.SetSize(0, 8);
    if (!ReadTukuHead(head, library)) return false;
    CTukuManageArray listed;
    // A list that cannot be read leaves the table empty and the library still counts as opened;
    // failure to read the head is what stops a build.
    if (ReadTukuManage(listed, head, library)) table.Copy(listed);
    return true;
}

} // namespace

void CClipbenchDoc::ShowStatus(const CString& text) {
    clipbench::ShowStatusText(0, text);
}

// Makes one entry per title found and returns how many InsertNewTuku accepted, or 0 when the
// library cannot be opened. Folder, pattern and title are joined as they stand, so the folder must
// end with a backslash.
int CClipbenchDoc::BuildLibraryFromFolder(const CString& folder, const CString& pattern,
                                          const CString& library) {
    CStringArray titles;
    FindEntries(folder + pattern, false, false, titles);
    clipbench::OrderByDigits(titles, true);
    tagTUKUHEAD head{};
    CTukuManageArray table;
    if (!OpenLibrary(library, head, table)) return 0;
    int written = 0;
    for (INT_PTR i = 0; i < titles.GetSize(); ++i) {
        const CString& title = titles[i];
        ClearDrawing();
        const CString kz6 = folder + title + ".kz6", vm6 = folder + title + ".vm6";
        struct timespec t6 {
        }, tv{};
        const bool has6 = Exists(kz6, &t6), hasV = Exists(vm6, &tv);
        // A title with neither file (the pattern matched something else) is skipped.
        if (!has6 && !hasV) continue;
        // The .kz6 file is preferred, also on equal times; the .vm6 is read when it is alone or
        // strictly newer. With both at the same second, 5 ns for the .vm6 against 3 ns for the
        // .kz6 picks the .vm6.
        ReadDrawingFile(has6 && !(hasV && Later(tv, t6)) ? kz6 : vm6);
        CRingArray rings;
        CDRect page = m_PageRect;
        m_drawBook.GetAllPureGraphRing(rings, page, 0);
        tagTUKUMANAGE entry = NewEntry(title, rings);
        if (InsertNewTuku(table, entry, head, library, rings)) ++written;
        ShowStatus(title);
    }
    return written;
}

// Makes one library per subfolder and one entry per suitable element, not per drawing. The library
// lies beside its subfolder: subfolder D:\x\a gives D:\x\a.tk. A library that cannot be opened is
// passed over and the other subfolders still run.
int CClipbenchDoc::BuildLibrariesFromDrawings(const CString& folder) {
    const CString root = WithoutSlash(folder);
    CStringArray subs;
    FindEntries(root + "\\*.", true, true, subs);
    int written = 0;
    for (INT_PTR s = 0; s < subs.GetSize(); ++s) {
        CStringArray files;
        FindEntries(subs[s] + "\\*.kz6", false, true, files);
        clipbench::OrderByDigits(files, false);
        const CString library = subs[s] + ".tk";
        tagTUKUHEAD head{};
        CTukuManageArray table;
        if (!OpenLibrary(library, head, table)) continue;
        // Counts the elements taken from this subfolder across its files, so that names do not
        // start again with each drawing.
        int c = 0;
        for (INT_PTR f = 0; f < files.GetSize(); ++f) {
            ClearDrawing();
            ReadDrawingFile(files[f]);
            AfxMessageBox(files[f], MB_OK);
            CWordArray ids;
            m_drawBook.GetAllEleID(ids, 0);
            // After three elements taken from the first file, c is 3 and the second file goes on
            // with the name 004.
            int n = c + 1;
            for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
                CString name;
                name.Format("%03d", n);
                AfxMessageBox(name, MB_OK);
                // Elements with a related image set, and below those with two rings or fewer, are
                // left out before the counters move, so they use up no number.
                if (m_drawBook.GetRelImageSet(ids[k])) continue;
                CRingArray rings;
                m_drawBook.GetRealPureGraphRing(rings, ids[k]);
                if (rings.GetRingNumbers() <= 2) continue;
                tagTUKUMANAGE entry = NewEntry(name, rings);
                if (InsertNewTuku(table, entry, head, library, rings)) ++written;
                CString status;
                status.Format("%s KZ6 %d", files[f].GetString(), c);
                ShowStatus(status);
                // Both counters move even when the insert was refused, so the names then have a
                // gap while the returned count covers accepted entries alone.
                ++c, ++n;
            }
        }
    }
    return written;
}

// Makes one library per subfolder and one entry per EPS file. The libraries lie in the root folder
// and join both names: root D:\pics with subfolder a gives D:\pics\picsa.tk.
int CClipbenchDoc::BuildLibrariesFromEps(const CString& folder) {
    const CString root = WithoutSlash(folder);
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and takes the whole name.
    const CString rootName = root.Mid(root.ReverseFind('\\') + 1);
    CStringArray names;
    FindEntries(root + "\\*.", true, false, names);
    int written = 0;
    for (INT_PTR s = 0; s < names.GetSize(); ++s) {
        const CString sub = root + "\\" + names[s];
        CStringArray files;
        FindEntries(sub + "\\*.eps", false, true, files);
        clipbench::OrderByDigits(files, false);
        const CString library = root + "\\" + rootName + names[s] + ".tk";
        tagTUKUHEAD head{};
        CTukuManageArray table;
        if (!OpenLibrary(library, head, table)) continue;
        // Progress is judged by position: with five entries listed, files 0 to 4 are skipped and
        // the sixth is converted. This holds as long as new files sort after the ones already
        // converted.
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            // Files converted by an earlier run are skipped.
            if (i < table.GetSize()) continue;
            CString name;
            // The number is the file's position from 1 followed by the subfolder's name: the third
            // file of subfolder a becomes 003a, also when the first two were skipped.
            name.Format("%03d%s", int(i + 1), names[s].GetString());
            ClearDrawing();
            CDRect box;
            CString path = files[i];
            m_drawBook.ProcessEpsFile(box, path);
            // The corners must be in order before the box grows by 5 on each side; inflating a
            // reversed box would shrink it instead.
            box.NormalizeRect();
            box.InflateRect(5, 5);
            CRingArray rings;
            m_drawBook.GetAllPureGraphRing(rings, box, 0);
            // Mirrors the rings vertically about y = 0, so a ring from 10 to 30 ends at -30 to
            // -10. It has to precede NewEntry and the insert, which both use these rings.
            rings.Stretch(CDPoint(0, 0), 1, -1);
            tagTUKUMANAGE entry = NewEntry(name, rings);
            if (InsertNewTuku(table, entry, head, library, rings)) ++written;
            ShowStatus(files[i]);
        }
    }
    return written;
}

void CClipbenchDoc::OnFolderToLibrary() {
    CDlgFolderConvert dlg;
    if (dlg.DoModal() != IDOK) return;
    BuildLibraryFromFolder(dlg.m_strFolder, dlg.m_strSource, dlg.m_strTarget);
    // The build reused the document's own drawing, which now holds the last picture read, so the
    // views must be repainted.
    UpdateAllViews(nullptr);
}

// Uses the same dialog as the single-library command but takes just the folder from it; the
// libraries' names follow from the subfolders.
void CClipbenchDoc::OnFolderTransPlt() {
    CDlgFolderConvert dlg;
    if (dlg.DoModal() != IDOK) return;
    BuildLibrariesFromDrawings(dlg.m_strFolder);
    UpdateAllViews(nullptr);
}

void CClipbenchDoc::OnFolderTransEps() {
    CDlgFolderConvert dlg;
    if (dlg.DoModal() != IDOK) return;
    BuildLibrariesFromEps(dlg.m_strFolder);
    UpdateAllViews(nullptr);
}
