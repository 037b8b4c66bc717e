// Exceptions and files: CFile over POSIX descriptors, CMemFile in memory, CStdioFile in text mode.
//
// Exceptions are thrown by value and caught by reference:
//     try { f.Write(p, n); } catch (CFileException& e) { ... e.m_cause ... }
// The TRY/CATCH macros give the class library's pointer form (CATCH(CFileException, e) makes e a
// pointer to the caught object).
#pragma once

#include <string>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CException : public CObject {
public:
    CException() = default;
    ~CException() override = default;
    // Exceptions live in the catch clause; Delete has nothing to free.
    void Delete() {}
    // Text describing the failure, cut to maxLength - 1 bytes; FALSE when there is none.
    virtual BOOL GetErrorMessage(char* error, UINT maxLength, UINT* helpContext = nullptr) const;
    // Shows the standard error box (through the handler the user-interface layer sets) and
    // returns its answer; without one, writes the text to standard error.
    virtual int ReportError(UINT type = 0x10 /*MB_ICONERROR*/, UINT messageId = 0) const;
};

class CMemoryException : public CException {};

class CNotSupportedException : public CException {};

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    BOOL GetErrorMessage(char* error, UINT maxLength, UINT* helpContext = nullptr) const override;

    // The cause for an errno value.
    static int ErrnoToException(int err);
    [[noreturn]] static void ThrowErrno(int err, const char* fileName = nullptr);
    [[noreturn]] static void ThrowOsError(LONG osError, const char* fileName = nullptr) {
        ThrowErrno(int(osError), fileName);
    }

    int m_cause;
    LONG m_lOsError; // errno, or -1
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none, const char* archiveName = nullptr)
        : m_cause(cause), m_strFileName(archiveName) {}
    BOOL GetErrorMessage(char* error, UINT maxLength, UINT* helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

namespace platform {
// Shows an exception's message box; set by the user-interface layer.
using ReportErrorHandler = int (*)(const char* message, UINT type);
void SetReportErrorHandler(ReportErrorHandler handler);
} // namespace platform

[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, const char* archiveName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();

#define TRY try
#define CATCH(class_name, e)                                                                                 \
    catch (class_name & e##_ref) {                                                                           \
        class_name* e = &e##_ref;                                                                            \
        (void)e;
#define AND_CATCH(class_name, e)                                                                             \
    }                                                                                                        \
    catch (class_name & e##_ref) {                                                                           \
        class_name* e = &e##_ref;                                                                            \
        (void)e;
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW_LAST() throw

// A file on disk. Names are suite paths (with '\'), mapped as paths.h describes.
class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    static constexpr HFILE hFileNull = -1;

    CFile() = default;
    // Takes over an open descriptor (closed by Close and the destructor).
    explicit CFile(HFILE fd) : m_hFile(fd), m_bCloseOnDelete(fd != hFileNull) {}
    // Opens or throws CFileException.
    CFile(const char* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // FALSE on failure, never throws; fills *error when given. modeCreate truncates unless
    // modeNoTruncate is also given; without modeCreate a missing file fails.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    // Bytes read; fewer at the end of the file, and the rest of the buffer is left as it was.
    // Only a device failure throws.
    virtual UINT Read(void* buffer, UINT count);
    // Writes everything or throws CFileException (also on a file that is not open).
    virtual void Write(const void* buffer, UINT count);
    // Moving past the end is allowed; a write there fills the gap with zeros. Returns the new
    // position; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    // Cuts or extends (with zeros) the file.
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    // Closes; a failure throws. Close on a closed file does nothing.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    // The name as given to Open, its last component, and the last component less its extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(const char* newName) { m_strFileName = newName; }

    // Throw CFileException on failure.
    static void Remove(const char* fileName);
    static void Rename(const char* oldName, const char* newName);

    operator HFILE() const { return m_hFile; }

    HFILE m_hFile = hFileNull;

protected:
    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
};

// _lread on a descriptor: bytes read, 0 at the end, HFILE_ERROR (as UINT) on failure.
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const char* buffer, UINT count);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);

// A file held in memory. It grows in steps of growBytes; an attached buffer with growBytes 0 is
// fixed in size (writing past it throws diskFull).
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024);
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    // Takes buffer as the contents (its first bufferSize bytes are the data when growBytes is 0,
    // as the class library does; with growBytes > 0 the file starts empty).
    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    // Gives the buffer to the caller (to free with free()) and empties the file.
    BYTE* Detach();

    BOOL Open(const char*, UINT, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

protected:
    void GrowFile(size_t newSize);

    BYTE* m_lpBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    UINT m_nGrowBytes = 1024;
    bool m_bAutoDelete = true; // the buffer was allocated here
};

// A text file: reading turns CR LF into LF (a lone CR stays), writing turns LF into CR LF.
// Positions are byte offsets in the file. With typeBinary no bytes are changed.
class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(const char* fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    // The next line without its end; FALSE at the end of the file (nothing left to read).
    virtual BOOL ReadString(CString& line);
    // fgets form: up to maxChars - 1 bytes, keeping the LF; NULL at the end of the file.
    virtual char* ReadString(char* buffer, UINT maxChars);
    // Writes the text (LF as CR LF in text mode); throws on failure.
    virtual void WriteString(const char* text);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG newLength) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    // Raw byte source with read-ahead; the file position is m_pos.
    int PeekByte();
    int NextByte();
    void DropReadAhead();
    bool FillReadAhead();

    bool m_text = true;
    std::string m_ahead; // bytes read from the descriptor, not yet consumed
    size_t m_aheadPos = 0;
};
