/*
 * Keeps the router output pages' records in one file between sessions. Loading lets the pages read
 * one after another from the file's start; saving gathers the records in memory and writes them
 * back as a block. Nothing here marks where a record begins, so both directions must name the
 * pages in the same order.
 */
#include "plotterpanel/routeroutset.h"

#include <vector>

#include "drawbook/model/settings.h"

CString RouterOutSetPath() {
    CString name("routeroutset.cfg");
    GetUserCfgFileName(name);
    return name;
}

bool OpenRouterOutSet(CFile& file, RouterOutPages& pages) {
    const CString path = RouterOutSetPath();
    if (file.Open(path, CFile::modeReadWrite | CFile::typeBinary)) {
        file.SeekToBegin();
        pages.base.LoadPara(file);
        pages.speed.LoadPara(file);
        pages.tool.LoadPara(file);
        pages.rotary.LoadPara(file);
        pages.copies.LoadPara(file);
        pages.end.LoadPara(file);
        return true;
    }
    return file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary) != FALSE;
}

void SaveRouterOutSet(CFile& file, RouterOutPages& pages) {
    CMemFile records;
    pages.base.SavePara(records);
    pages.speed.SavePara(records);
    pages.tool.SavePara(records);
    pages.rotary.SavePara(records);
    pages.copies.SavePara(records);
    pages.end.SavePara(records);
    std::vector<BYTE> bytes(size_t(records.GetLength()));
    // SavePara left the position at the end of the memory file; without the rewind Read would
    // deliver nothing.
    records.SeekToBegin();
    records.Read(bytes.data(), UINT(bytes.size()));
    TRY {
        file.SeekToBegin();
        file.Write(bytes.data(), UINT(bytes.size()));
        file.Flush();
    }
    CATCH(CFileException, e) {}
    END_CATCH
}
