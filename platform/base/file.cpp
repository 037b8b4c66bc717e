/*
 * Turns errno values into typed exceptions with readable texts, and runs CFile on top of a POSIX
 * descriptor. Open maps the name, translates the flags and takes the descriptor over from
 * OpenFile; the other operations work on m_hFile and pass a failing errno to ThrowErrno, which
 * picks the cause and throws. m_hFile is the state they share: hFileNull means closed, and most
 * operations refuse it with invalidFile. The _l functions at the end do similar work on a bare
 * descriptor, but report failure by return value instead of throwing.
 */
#include "platform/base/file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/base/fdio.h"
#include "platform/base/paths.h"

namespace {

// Null until a handler is set, and ReportError then writes to standard error. Atomic, so that
// setting it on one thread while another reports is no data race.
std::atomic<platform::ReportErrorHandler> g_reportError{nullptr};

// Cuts the text to fit and terminates it: "abcdef" with maxLength 4 becomes "abc" and a NUL. A
// maxLength of 0 must return early, because maxLength - 1 would wrap to a huge unsigned count.
void CopyMessage(const char* text, char* error, UINT maxLength) {
    if (!error || maxLength == 0) return;
    const size_t n = std::strlen(text);
    const size_t k = n < maxLength - 1 ? n : maxLength - 1;
    std::memcpy(error, text, k);
    error[k] = 0;
}

const char* FileCauseText(int cause) {
    switch (cause) {
    case CFileException::none:
        return "No error occurred.";
    case CFileException::fileNotFound:
        return "The file could not be located.";
    case CFileException::badPath:
        return "All or part of the path is invalid.";
    case CFileException::tooManyOpenFiles:
        return "The permitted number of open files was exceeded.";
    case CFileException::accessDenied:
        return "The file could not be accessed.";
    case CFileException::invalidFile:
        return "There was an attempt to use an invalid file handle.";
    case CFileException::removeCurrentDir:
        return "The current working directory cannot be removed.";
    case CFileException::directoryFull:
        return "There are no more directory entries.";
    case CFileException::badSeek:
        return "There was an error trying to set the file pointer.";
    case CFileException::hardIO:
        return "There was a hardware error.";
    case CFileException::sharingViolation:
        return "The file is in use by another program.";
    case CFileException::lockViolation:
        return "There was an attempt to lock a region that was already locked.";
    case CFileException::diskFull:
        return "The disk is full.";
    case CFileException::endOfFile:
        return "The end of file was reached.";
    default:
        return "An unspecified error occurred.";
    }
}

const char* ArchiveCauseText(int cause) {
    switch (cause) {
    case CArchiveException::none:
        return "No error occurred.";
    case CArchiveException::readOnly:
        return "Tried to write to an archive opened for loading.";
    case CArchiveException::endOfFile:
        return "Reached the end of the file while reading an object.";
    case CArchiveException::writeOnly:
        return "Tried to read from an archive opened for storing.";
    case CArchiveException::badIndex:
        return "Invalid file format.";
    case CArchiveException::badClass:
        return "Tried to read an object into an object of the wrong type.";
    case CArchiveException::badSchema:
        return "Tried to read an object with a different version of the class.";
    default:
        return "An unspecified error occurred.";
    }
}

// The file name part of a path (after the last '\' or '/').
CString LastComponent(const CString& path) {
    const int a = path.ReverseFind('\\');
    const int b = path.ReverseFind('/');
    // ReverseFind gives -1 for a separator that does not occur, so a bare name starts at 0. In
    // "C:\a/b.txt" the separators are at 2 and 4, and the result starts at 5: "b.txt".
    const int k = a > b ? a : b;
    return path.Mid(k + 1);
}

// Also true when the parent exists but is not a folder. The stat call may change errno, so a
// caller must save its own value first.
bool ParentMissing(const std::string& linuxPath) {
    struct stat st;
    return ::stat(platform::ParentFolder(linuxPath).c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

} // namespace

// ---- exceptions ----

BOOL CException::GetErrorMessage(char* error, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    // Even without a text the buffer becomes an empty string, so a caller that ignores the FALSE
    // does not read uninitialised bytes.
    CopyMessage("", error, maxLength);
    return FALSE;
}

int CException::ReportError(UINT type, UINT) const {
    char text[512];
    // The call is virtual, so a file or archive exception supplies its own text; the general
    // sentence serves the classes that return FALSE.
    if (!GetErrorMessage(text, sizeof text))
        CopyMessage("An unsupported operation was attempted.", text, sizeof text);
    // Loaded once, so the handler tested is the handler called, even if another thread changes it
    // in between.
    const platform::ReportErrorHandler h = g_reportError.load();
    if (h) return h(text, type);
    std::fprintf(stderr, "%s\n", text);
    return 1; // IDOK
}

BOOL CFileException::GetErrorMessage(char* error, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    CString text(FileCauseText(m_cause));
    // Gives, for instance, "C:\a.txt: The file could not be located."; without a name the cause
    // text stands alone.
    if (!m_strFileName.IsEmpty()) text = m_strFileName + ": " + text;
    CopyMessage(text, error, maxLength);
    return TRUE;
}

BOOL CArchiveException::GetErrorMessage(char* error, UINT maxLength, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    CString text(ArchiveCauseText(m_cause));
    if (!m_strFileName.IsEmpty()) text = m_strFileName + ": " + text;
    CopyMessage(text, error, maxLength);
    return TRUE;
}

// Many errno values share one cause, so the mapping cannot be reversed; ThrowErrno keeps the raw
// value in m_lOsError for that reason. ENOENT is fileNotFound here, and Open alone refines it to
// badPath.
int CFileException::ErrnoToException(int err) {
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
    // lseek reports EINVAL for a position before the start of the file, which is why it counts as
    // a seek error.
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowErrno(int err, const char* fileName) {
    throw CFileException(ErrnoToException(err), LONG(err), fileName);
}

namespace platform {
void SetReportErrorHandler(ReportErrorHandler handler) {
    g_reportError.store(handler);
}
} // namespace platform

void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
    throw CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, const char* archiveName) {
    throw CArchiveException(cause, archiveName);
}
void AfxThrowMemoryException() {
    throw CMemoryException();
}
void AfxThrowNotSupportedException() {
    throw CNotSupportedException();
}

// ---- CFile ----

CFile::CFile(const char* fileName, UINT openFlags) {
    CFileException e;
    // Within a constructor this runs CFile's own Open, even when the object being built is of a
    // derived class. A derived class that overrides Open must therefore call it from its own
    // constructor.
    if (!Open(fileName, openFlags, &e)) throw e;
}

CFile::~CFile() {
    // Abort rather than Close, because an exception leaving a destructor would end the program.
    // Code that needs to hear of a write lost at closing has to call Close itself.
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    if (m_hFile != hFileNull) Abort();
    // Stored before any check, so the object carries the requested name after a failed open too.
    m_strFileName = fileName;
    // Clears what an earlier failure left in the caller's object, so after success it reads as
    // none.
    if (error) *error = CFileException();
    if (!fileName || !*fileName) {
        if (error) *error = CFileException(CFileException::badPath, -1, fileName);
        return FALSE;
    }
    int flags = 0;
    // The low two bits select the access, and the unused value 3 falls back to reading. The share
    // and type bits have no effect in this method.
    switch (openFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    // modeWrite with modeCreate gives O_WRONLY, O_CREAT and O_TRUNC; adding modeNoTruncate leaves
    // out O_TRUNC, so existing contents stay.
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    const std::string path = platform::MapPath(fileName);
    // A file opened for reading must be a regular file (a FIFO would block or never end); one
    // opened only for writing may also be a device (a folder never opens for writing).
    const int fd = platform::OpenFile(path, flags, (openFlags & 3) != modeWrite).release();
    // Saved at once, since ParentMissing and the string work below may change errno.
    const int err = errno;
    if (fd < 0) {
        if (error) {
            int cause = CFileException::ErrnoToException(err);
            // ENOENT covers both a missing file and a missing folder; looking at the parent tells
            // them apart.
            if (err == ENOENT && ParentMissing(path)) cause = CFileException::badPath;
            *error = CFileException(cause, LONG(err), fileName);
        }
        return FALSE;
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    // A closed file reads as if at its end, whereas Write and Seek throw for it.
    if (m_hFile == hFileNull || count == 0) return 0;
    const ssize_t n = platform::ReadFully(m_hFile, buffer, count);
    if (n < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return UINT(n);
}

void CFile::Write(const void* buffer, UINT count) {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // On failure some of the bytes may already be in the file, and the position has moved past
    // them.
    if (!platform::WriteFully(m_hFile, buffer, count)) CFileException::ThrowErrno(errno, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // begin and any unknown value count from the start.
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(m_hFile, off_t(offset), whence);
    if (r < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return ULONGLONG(r);
}

ULONGLONG CFile::GetPosition() const {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // A move of 0 bytes from the current place returns the position without changing it.
    const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return ULONGLONG(r);
}

ULONGLONG CFile::GetLength() const {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    struct stat st;
    // Asking fstat, rather than seeking to the end, leaves the position alone.
    if (::fstat(m_hFile, &st) != 0) CFileException::ThrowErrno(errno, m_strFileName);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
    if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // The position does not move with the end: after cutting a file to 10 bytes while at 50, the
    // next write lands at 50 and bytes 10 to 49 read as zeros.
    if (::ftruncate(m_hFile, off_t(newLength)) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    // fsync gives EINVAL or EROFS for a descriptor that does not support syncing, such as a pipe;
    // that is not treated as a failure.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    const int fd = m_hFile;
    // The object is marked closed before CloseFd can fail. When the exception leaves, neither the
    // destructor nor a second Close touches the number, which may by then belong to another file.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (platform::CloseFd(fd) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Abort() {
    if (m_hFile == hFileNull) return;
    platform::CloseFd(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const {
    // Goes through the virtual GetFilePath, so a derived class that overrides it also changes the
    // name and title.
    return LastComponent(GetFilePath());
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title.
    return dot < 0 ? name : name.Left(dot);
}

void CFile::Remove(const char* fileName) {
    const std::string path = platform::MapPath(fileName);
    if (::unlink(path.c_str()) != 0) CFileException::ThrowErrno(errno, fileName);
}

void CFile::Rename(const char* oldName, const char* newName) {
    if (!MoveFile(oldName, newName)) {
        // An errno of 0 would become the cause none, an exception that says no error occurred;
        // EEXIST makes it accessDenied.
        const int err = errno ? errno : EEXIST;
        CFileException::ThrowErrno(err, oldName);
    }
}

// ---- _lread and friends ----

UINT _lread(HFILE file, void* buffer, UINT count) {
    const ssize_t n = platform::ReadFully(file, buffer, count);
    return n < 0 ? UINT(HFILE_ERROR) : UINT(n);
}

UINT _lwrite(HFILE file, const char* buffer, UINT count) {
    // Reports the full count or an error, never a short count, because WriteFully repeats partial
    // writes.
    return platform::WriteFully(file, buffer, count) ? count : UINT(HFILE_ERROR);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(file, off_t(offset), whence);
    // Positions above 2147483647 do not fit the result and are reported as HFILE_ERROR.
    return r < 0 || r > 0x7FFFFFFF ? LONG(HFILE_ERROR) : LONG(r);
}

HFILE _lclose(HFILE file) {
    return platform::CloseFd(file) == 0 ? 0 : HFILE_ERROR;
}
