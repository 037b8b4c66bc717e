// CCmdTarget, message maps and command-user-interface state.
//
// A message map is a static table per class, built by the macros below and chained to the map of
// the base class named in BEGIN_MESSAGE_MAP. Lookup walks the class's table, then its bases'.
// Entries (ON_COMMAND, ON_WM_PAINT ...) are in platform/ui/msgmap.h.
#pragma once

#include "platform/base/cobject.h"
#include "platform/base/wintypes.h"
#include "platform/ui/uitypes.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

namespace platform::ui {

// What a map entry's handler receives; the entry's thunk unpacks it for the handler's signature.
struct MsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;           // commands and notifications: the control or command id
    int nCode = 0;          // commands: the notification code
    void* pExtra = nullptr; // CCmdUI* for update handlers, AFX_NOTIFY* for notifications
    LRESULT result = 0;
};

// Calls the handler; returns FALSE when the handler declined (the *_EX forms, ContinueRouting).
using MsgThunk = BOOL (*)(CCmdTarget* target, MsgCall& call);

struct MessageMapEntry {
    UINT nMessage; // WM_*, WM_COMMAND / WM_NOTIFY for commands, WM_REFLECT_BASE + m when reflected
    UINT nCode;    // commands: notification code (16 bits); CN_UPDATE_COMMAND_UI for update handlers
    UINT nID;      // commands: first id
    UINT nLastID;  // commands: last id (equal to nID for a single id)
    MsgThunk pfn;  // nullptr ends the table
};

struct MessageMap {
    const MessageMap* (*pfnGetBaseMap)();
    const MessageMapEntry* lpEntries;
};

// The first entry of the class chain starting at map that handles message/code/id, or nullptr.
// For window messages code and id are 0.
const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message, UINT code, UINT id);

} // namespace platform::ui

// OnCmdMsg codes: CN_COMMAND for a command, CN_UPDATE_COMMAND_UI to update its interface state;
// MAKELONG(notification code, WM_NOTIFY) for WM_NOTIFY notifications.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Filled by OnCmdMsg instead of calling the handler, to ask whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    platform::ui::MsgThunk pmf;
};

// pExtra of a WM_NOTIFY notification routed through OnCmdMsg.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const ::platform::ui::MessageMap* GetThisMessageMap();                                            \
    const ::platform::ui::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const ::platform::ui::MessageMap* theClass::GetMessageMap() const {                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const ::platform::ui::MessageMap* theClass::GetThisMessageMap() {                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const ::platform::ui::MessageMapEntry suiteMessageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, nullptr }                                                                                  \
    }                                                                                                        \
    ;                                                                                                        \
    static const ::platform::ui::MessageMap suiteMessageMap = {&TheBaseClass::GetThisMessageMap,             \
                                                               &suiteMessageEntries[0]};                     \
    return &suiteMessageMap;                                                                                 \
    }

// The root of every message-map chain and of command routing.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    ~CCmdTarget() override = default;

    // Looks the command up in this object's map chain and calls its handler. With pHandlerInfo,
    // fills it and returns TRUE when a handler exists, without calling it. Classes that route
    // (frames, views, documents) override this; see platform/ui/cmdroute.h.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The thread's wait cursor (platform/ui/input.h): begin and end nest; Restore shows it again.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    // The root of every message map chain (DECLARE_MESSAGE_MAP overrides it).
    static const ::platform::ui::MessageMap* GetThisMessageMap();
    virtual const ::platform::ui::MessageMap* GetMessageMap() const;
};

// The interface state of one command (a menu item, toolbar button or control) during update.
// Menus, toolbars and status bars derive from it and override the setters.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);

    // Called by an update handler to let the next target in the route handle it as well.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes CN_UPDATE_COMMAND_UI through pTarget; with bDisableIfNoHndler, a command that has
    // neither an update handler that enables it nor a command handler is disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;    // the menu being updated
    CMenu* m_pSubMenu = nullptr; // a popup's submenu
    CWnd* m_pOther = nullptr;    // the control or bar being updated
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
