// The undo journal's character records: kind 7 (records inserted into a text) and kind 8
// (records removed, saved in the journal's own character store). A range is held as 1-based
// record counts along the text's chain, so it survives the chunk splits and merges that later
// edits make; applying a record moves the records between the text and the store and inverts
// the kind.
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"

namespace {

// The counted records of the chain from chunk, in order (heads, ends and links left out).
std::vector<tagWORDINFO> ChainRecords(const CWordInfoCollect& words, int chunk) {
    std::vector<tagWORDINFO> out;
    for (int c = chunk, guard = 0; c >= 0 && guard <= words.ChunkCount(); ++guard) {
        const int used = words.GetCurrBlockUsed(c);
        const tagWORDINFO* w = words.GetTextBlockInfo(c);
        if (used < 2 || !w) break;
        out.insert(out.end(), w + 1, w + used - 1);
        c = words.GetNextBlock(c);
    }
    return out;
}

// The position before the n-th counted record (1-based) of the chain from chunk; n one past the
// last record gives the chain's end. False when n lies outside 1 .. count + 1.
bool PositionOf(const CWordInfoCollect& words, int chunk, int n, int& outChunk, int& outRecord) {
    if (n < 1) return false;
    int before = 0;
    for (int c = chunk, guard = 0; c >= 0 && guard <= words.ChunkCount(); ++guard) {
        const int used = words.GetCurrBlockUsed(c);
        if (used < 2) return false;
        const int held = used - 2;
        const int next = words.GetNextBlock(c);
        if (n - before <= held || (next < 0 && n - before == held + 1)) {
            outChunk = c;
            outRecord = n - before;
            return true;
        }
        before += held;
        c = next;
    }
    return false;
}

} // namespace

void CUndoRedo::AddWordChangeUndo(int step, int element, CWordInfoCollect* collect, int firstChunk,
                                  int startOffset, int endOffset) {
    AddWordChangeUndo(step, element, collect, firstChunk, startOffset, firstChunk, endOffset, 0);
}

void CUndoRedo::AddWordChangeUndo(int kind, int text, CWordInfoCollect* words, int firstBlock, int start, int,
                                  int end, int flag) {
    if (m_nCurr < 0 || m_bApplying || !m_pBook || !words) return;
    if (kind != kUndoWordsInserted && kind != kUndoWordsRemoved) return;
    if (start < 1 || end < start - 1) return;
    // Nothing removed: kind 8 is not needed.
    if (kind == kUndoWordsRemoved && end < start) return;
    tagUNDORECORD r{};
    r.kind = kind;
    r.liveText = text;
    r.liveID = m_pBook->GetTextRelEleID(text);
    r.copyID = r.copyText = -1;
    r.aux = r.aux2 = -1;
    r.flag = flag;
    if (kind == kUndoWordsRemoved) {
        const std::vector<tagWORDINFO> all = ChainRecords(*words, firstBlock);
        if (size_t(end) > all.size()) return;
        const int saved = m_SavedWords.AddNewTextBlock();
        if (saved < 0) return;
        int c = saved, k = 1;
        const int n = end - start + 1;
        if (!m_SavedWords.InsertNewWordInfo(c, k, all.data() + start - 1, n)) {
            m_SavedWords.RemoveTextBlock(saved);
            return;
        }
        r.aux2 = m_arrWordRange.Add(tagUNDOWORDRANGE{saved, 1, saved, n});
    }
    r.aux = m_arrWordRange.Add(tagUNDOWORDRANGE{firstBlock, start, firstBlock, end});
    // AddRecord may refuse it (no step open); the frame then goes with the next release.
    const int index = m_arrRecord.GetNewPos();
    AddRecord(r);
    Frame f;
    if (CTextSet* texts = m_pBook->GetTextSet(); texts && texts->GetBlockFrame(text, f.rect, f.whole))
        m_WordFrames[index] = f;
}

void CUndoRedo::ApplyWordChange(tagUNDORECORD& r, int index) {
    if (!m_pBook || r.aux < 0) return;
    // A text restored under the same element id has a new index in its set: the element names it.
    if (m_pBook->IsEleRecord(r.liveID) && m_pBook->GetTextRelEleID(r.liveText) != r.liveID) {
        const int text = m_pBook->GetRelTextID(r.liveID);
        if (text >= 0) r.liveText = text;
    }
    if (m_pBook->GetTextRelEleID(r.liveText) < 0) return;
    CTextSet* texts = m_pBook->GetTextSet();
    CWordInfoCollect& words = *texts->GetWordInfoCollect();
    const int first = texts->GetWordStartIndex(r.liveText);
    if (first < 0) return;
    tagUNDOWORDRANGE& range = m_arrWordRange.ElementAt(r.aux);
    const int n = range.endPos - range.startPos + 1;
    int c = 0, k = 0;
    if (r.kind == kUndoWordsInserted) {
        const std::vector<tagWORDINFO> all = ChainRecords(words, first);
        if (size_t(range.endPos) > all.size() || !PositionOf(words, first, range.startPos, c, k)) return;
        const int saved = m_SavedWords.AddNewTextBlock();
        if (saved < 0) return;
        int sc = saved, sk = 1;
        if (n > 0 && !m_SavedWords.InsertNewWordInfo(sc, sk, all.data() + range.startPos - 1, n)) {
            m_SavedWords.RemoveTextBlock(saved);
            return;
        }
        words.RemoveWordInfo(c, k, n);
        range.startBlock = range.endBlock = first;
        r.aux2 = m_arrWordRange.Add(tagUNDOWORDRANGE{saved, 1, saved, n});
        r.kind = kUndoWordsRemoved;
    } else {
        if (r.aux2 < 0 || !PositionOf(words, first, range.startPos, c, k)) return;
        const tagUNDOWORDRANGE saved = m_arrWordRange.GetAt(r.aux2);
        const std::vector<tagWORDINFO> records = ChainRecords(m_SavedWords, saved.startBlock);
        if (!records.empty() && !words.InsertNewWordInfo(c, k, records.data(), int(records.size()))) return;
        m_SavedWords.RemoveTextBlock(saved.startBlock);
        m_arrWordRange.RemoveAt(r.aux2);
        range.startBlock = range.endBlock = first;
        r.aux2 = -1;
        r.kind = kUndoWordsInserted;
    }
    // The frame the record holds comes back; the one it replaces waits for the other direction.
    Frame now;
    if (texts->GetBlockFrame(r.liveText, now.rect, now.whole)) {
        const auto kept = m_WordFrames.find(index);
        if (kept != m_WordFrames.end())
            texts->SetBlockFrame(r.liveText, kept->second.rect, kept->second.whole);
        m_WordFrames[index] = now;
    }
    texts->SetSelected(0);
    texts->SetBlockDirty(r.liveText);
    texts->RecalcBlock(r.liveText);
}

void CUndoRedo::ReleaseWordChange(const tagUNDORECORD& r, int index) {
    m_WordFrames.erase(index);
    if (r.aux >= 0) m_arrWordRange.RemoveAt(r.aux);
    if (r.kind == kUndoWordsRemoved && r.aux2 >= 0) {
        m_SavedWords.RemoveTextBlock(m_arrWordRange.GetAt(r.aux2).startBlock);
        m_arrWordRange.RemoveAt(r.aux2);
    }
}

void CUndoRedo::ClearWordChanges() {
    m_WordFrames.clear();
    m_arrWordRange.RemoveAll();
    m_SavedWords.RemoveAll();
}
