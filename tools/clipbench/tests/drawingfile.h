// The bytes of a drawing file as the main program writes it: its header, then the body and guide
// lines of the document.
#pragma once

#include <string>

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/docbody.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "quorel6/shell/docheader.h"

namespace cliptest {

inline std::string DrawingFileBytes(CSingleEleDoc& src) {
    unsigned char header[quorel6::kDocHeaderBytes];
    quorel6::EncodeDocHeader(quorel6::HeaderOf(src), header);
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar.Write(header, sizeof header);
        SerializeBodyAndHintLines(ar, src.m_drawBook, src.m_HintLineSet);
        ar.Close();
    }
    std::string bytes(size_t(mem.GetLength()), '\0');
    mem.SeekToBegin();
    mem.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

} // namespace cliptest
