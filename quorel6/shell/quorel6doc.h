// CQuorel6Doc: the main program's document, one drawing in a .kz6 file: the header of
// docheader.h, the document body, then the guide lines.
//
// Opening never changes the file. A file that cannot be read whole (not a drawing, cut short,
// damaged) is refused with a message naming it and the cause, and the caller opens a new empty
// document instead. Saving writes a complete new file beside the target and renames it over
// the target only then, so a failed save leaves the old file whole.
#pragma once

#include <string>

#include "commonui/view/singleeledoc.h"
#include "platform/base/cstring.h"

class CFile;

class CQuorel6Doc : public CSingleEleDoc {
    DECLARE_DYNCREATE(CQuorel6Doc)
public:
    // Why a file could not be opened.
    enum ReadResult {
        readOk,
        readMissing,   // no such file
        readFolder,    // a folder or another kind of file that is not a regular one
        readDenied,    // the file cannot be opened or read
        readEmpty,     // zero bytes
        readForeign,   // not a drawing of this program
        readHeaderCut, // ends inside the header
        readHeaderBad, // the header holds values no writer makes
        readBodyCut,   // the drawing's data end early or do not hold together
    };

    CQuorel6Doc();
    ~CQuorel6Doc() override;

    // Empties the drawing, its undo journal and the guide lines.
    BOOL OnNewDocument() override;
    // Storing: the header, the body and the guide lines. Loading: the same, as ReadDocument.
    void Serialize(CArchive& ar) override;

    // Reads a drawing from the file's current position into this (new) document; on anything but
    // readOk the document holds whatever was read and should be discarded.
    ReadResult ReadDocument(CFile& file);
    // Opens the file (a suite path) and reads it; a message box names the file and the cause when
    // it fails.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // Writes the document to the file (a suite path) through a temporary file in its folder; a
    // message box names the file and the cause when it fails. Clears the modified flag.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    // The whole file as bytes (the header, the body and the guide lines).
    std::string StoreToBytes();

    // The text of a reading failure, with the file's name.
    static CString ReadErrorText(LPCSTR path, ReadResult result, int error = 0);

private:
    // Takes the grid colour from its index in the drawing's colour table after a read.
    void RefreshGridColour();
};
