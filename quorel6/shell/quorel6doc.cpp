/*
 * Loads and saves a drawing as a fixed-size header followed by a body with the drawing and its
 * hint lines. Opening checks the path, then ReadDocument decodes the header, applies it and reads
 * the body; its result code is turned into one message for the operator. Saving runs the other
 * way, through Serialize into memory, and only the finished bytes replace the file. Serialize's
 * store branch and ReadDocument must therefore keep the same order and layout.
 */
#include "quorel6/shell/quorel6doc.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawbook/model/docbody.h"
#include "platform/base/archive.h"
#include "platform/base/fdio.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/docheader.h"

IMPLEMENT_DYNCREATE(CQuorel6Doc, CSingleEleDoc)

CQuorel6Doc::CQuorel6Doc() = default;
CQuorel6Doc::~CQuorel6Doc() = default;

// The drawing, undo records and both sets of hint lines are emptied before the base class sets up
// the new document, so nothing of the previous drawing carries over.
BOOL CQuorel6Doc::OnNewDocument() {
    m_drawBook.ClearMyself();
    m_undoRedo.ClearMySelf();
    m_HintLineSet.ClearAllHintLine(1);
    m_HintLineSet.ClearAllHintLine(0);
    if (!CSingleEleDoc::OnNewDocument()) return FALSE;
    SetInitMaybeCenter();
    return TRUE;
}

void CQuorel6Doc::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        // Loading goes through ReadDocument, which sees the file whole.
        if (CFile* file = ar.GetFile()) ReadDocument(*file);
        return;
    }
    unsigned char header[quorel6::kDocHeaderBytes];
    quorel6::EncodeDocHeader(quorel6::HeaderOf(*this), header);
    ar.Write(header, sizeof header);
    SerializeBodyAndHintLines(ar, m_drawBook, m_HintLineSet);
}

CQuorel6Doc::ReadResult CQuorel6Doc::ReadDocument(CFile& file) {
    unsigned char header[quorel6::kDocHeaderBytes];
    UINT got = 0;
    try {
        // Read may return fewer bytes than asked, so it is repeated until the header is full or
        // the file ends. The count goes to the decoder, which can then tell a cut header from a
        // foreign file.
        while (got < sizeof header) {
            const UINT n = file.Read(header + got, UINT(sizeof header - got));
            if (n == 0) break;
            got += n;
        }
    } catch (CFileException&) {
        return readDenied;
    }
    if (got == 0) return readEmpty;
    quorel6::DocHeader fields;
    switch (quorel6::DecodeDocHeader(header, got, fields)) {
    case quorel6::HeaderStatus::foreign:
        return readForeign;
    case quorel6::HeaderStatus::cut:
        return readHeaderCut;
    case quorel6::HeaderStatus::damaged:
        return readHeaderBad;
    case quorel6::HeaderStatus::ok:
        break;
    }
    quorel6::ApplyHeader(fields, *this);
    bool whole = false;
    try {
        // The header was read straight from the file, so the archive begins at the first byte of
        // the body. Creating it earlier would let its buffer take header bytes.
        CArchive ar(&file, CArchive::load, 40960);
        whole = SerializeBodyAndHintLines(ar, m_drawBook, m_HintLineSet);
        ar.Close();
    } catch (CFileException&) {
        return readDenied;
    } catch (CArchiveException&) {
        return readBodyCut;
    }
    // The body can also report an early end by returning false without an exception; both give the
    // same result.
    if (!whole) return readBodyCut;
    // Must follow the body, because the grid's colour index from the header refers to the colour
    // table loaded with the drawing.
    RefreshGridColour();
    SetInitMaybeCenter();
    // Undo records and the modified flag are reset last, so the freshly read drawing counts as
    // unchanged.
    m_undoRedo.ClearMySelf();
    SetModifiedFlag(FALSE);
    return readOk;
}

void CQuorel6Doc::RefreshGridColour() {
    const int index = m_BackGrid.colorIndex;
    // An index past the table keeps the colour the grid already has: with 16 colours, index 15 is
    // looked up and 16 is not.
    if (index < m_drawBook.GetRGBColorNumbers()) m_BackGrid.rgb = m_drawBook.GetRGBColor(index);
}

CString CQuorel6Doc::ReadErrorText(LPCSTR path, ReadResult result, int error) {
    const char* cause = "";
    // Declared outside the switch because cause points into its buffer until the text is
    // formatted.
    std::string denied;
    switch (result) {
    case readOk:
        return CString();
    case readMissing:
        cause = "the file does not exist";
        break;
    case readFolder:
        cause = "it is a folder or a special file, not a drawing file";
        break;
    case readDenied:
        denied = std::string("it cannot be read (") + (error ? std::strerror(error) : "read error") + ")";
        cause = denied.c_str();
        break;
    case readEmpty:
        cause = "the file is empty";
        break;
    case readForeign:
        cause = "it is not a Quorel6 drawing";
        break;
    case readHeaderCut:
        cause = "the file ends inside its header";
        break;
    case readHeaderBad:
        cause = "its header is damaged";
        break;
    case readBodyCut:
        cause = "its drawing data end early or are damaged";
        break;
    }
    CString text;
    text.Format("Cannot open the drawing \"%s\": %s.\nA new empty drawing is opened instead.",
                path ? path : "", cause);
    return text;
}

BOOL CQuorel6Doc::OnOpenDocument(LPCSTR lpszPathName) {
    const std::string linux = platform::MapPath(lpszPathName);
    ReadResult result = readOk;
    int error = 0;
    struct stat st;
    // The stat call follows links, so a link to a regular file is accepted. It comes before
    // opening, so that a folder, pipe or device is refused without being opened.
    if (::stat(linux.c_str(), &st) != 0) {
        // Saved at once, since later calls may overwrite errno.
        error = errno;
        // ENOTDIR counts as missing too: part of the path is a file where a folder was expected.
        result = error == ENOENT || error == ENOTDIR ? readMissing : readDenied;
    } else if (!S_ISREG(st.st_mode)) {
        result = readFolder;
    } else {
        CFile file;
        CFileException fe;
        if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
            error = fe.m_lOsError > 0 ? int(fe.m_lOsError) : EACCES;
            result = readDenied;
        } else {
            result = ReadDocument(file);
            // ReadDocument passes on no system error, so a failed read is reported as a general
            // input/output error.
            if (result == readDenied) error = EIO;
            // Abort closes the file without throwing, which suits a file that was only read.
            file.Abort();
        }
    }
    if (result != readOk) {
        AfxMessageBox(ReadErrorText(lpszPathName, result, error), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

std::string CQuorel6Doc::StoreToBytes() {
    CMemFile mem;
    {
        // The archive buffers its output, so it must be closed before the length is taken;
        // otherwise the last bytes would be missing.
        CArchive ar(&mem, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    std::string bytes(size_t(mem.GetLength()), '\0');
    mem.SeekToBegin();
    mem.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

BOOL CQuorel6Doc::OnSaveDocument(LPCSTR lpszPathName) {
    // The whole drawing is built in memory first, so an exception while serializing leaves the
    // file on disk untouched.
    const std::string bytes = StoreToBytes();
    const std::string linux = platform::MapPath(lpszPathName);
    platform::ReplaceOptions options;
    options.mode = 0644;
    if (!platform::SafeReplaceFile(linux, bytes.data(), bytes.size(), options)) {
        const int error = errno;
        CString text;
        text.Format("Cannot save the drawing \"%s\": %s.\nThe file on disk is unchanged.", lpszPathName,
                    std::strerror(error));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Reached only after the file has been replaced; a failed save keeps the drawing marked as
    // modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}
