/*
 * Finds the handler of a command in a chain of static message maps and calls it, and updates the
 * interface state of commands through the same lookup. OnCmdMsg splits the code, FindMessageEntry
 * walks from the object's own table to its bases, and the entry's thunk runs the handler.
 * CCmdUI::DoUpdate sends the update code down this path with itself as the extra argument, and
 * handlers answer through its setters.
 */
#include "platform/ui/cmdtarget.h"

#include "platform/ui/wnd.h"

namespace platform::ui {

const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const MessageMapEntry* e = map->lpEntries; e && e->pfn; ++e)
            if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    }
    return nullptr;
}

} // namespace platform::ui

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const platform::ui::MessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const platform::ui::MessageMap* CCmdTarget::GetThisMessageMap() {
    // The single entry is the terminator, and the null base function in the map ends the walk.
    static const platform::ui::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static const platform::ui::MessageMap map = {nullptr, &entries[0]};
    return &map;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Notifications come as MAKELONG(code, message); commands and updates as the bare code.
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // CN_UPDATE_COMMAND_UI is all ones, so its high word is not zero and must be kept out of the
    // split. MAKELONG(5, WM_NOTIFY) becomes message WM_NOTIFY with code 5.
    if (code != CN_UPDATE_COMMAND_UI && HIWORD(code) != 0) {
        message = HIWORD(code);
        code = LOWORD(code);
    }
    code &= 0xFFFF;
    const platform::ui::MessageMapEntry* e =
        platform::ui::FindMessageEntry(GetMessageMap(), message, code, nID);
    if (!e) return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = e->pfn;
        return TRUE;
    }
    platform::ui::MsgCall call;
    call.message = message;
    call.nID = nID;
    call.nCode = static_cast<int>(code);
    call.pExtra = pExtra;
    return e->pfn(this, call);
}

void CCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    if (m_pOther) m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

void CCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText) {
    if (m_pOther) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!pTarget) return FALSE;
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // The flag tells that a handler called Enable, with either value. If none did, the second call
    // passes info, which asks whether a command handler exists without running it.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
    }
    return handled;
}
