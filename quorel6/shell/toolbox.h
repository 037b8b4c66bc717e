// The current tool of the main frame: one tool object per tool command, made with no view and
// no document and the command id; the old tool is ended (while its view exists) and deleted
// when another takes its place. Selection mode and text mode have no tool.
#pragma once

#include <memory>

#include "platform/base/wintypes.h"

class COperator;

namespace quorel6 {

class CToolBox {
public:
    CToolBox();
    ~CToolBox();
    CToolBox(const CToolBox&) = delete;
    CToolBox& operator=(const CToolBox&) = delete;

    // Whether the command makes a tool here.
    static bool IsToolCommand(UINT id);
    // Makes the tool of the command current; FALSE (nothing changed) for another id.
    BOOL Choose(UINT id);
    // No tool; selection mode, or text mode.
    void SelectMode();
    void TextMode();

    COperator* Current() const { return m_current.get(); }
    UINT CurrentCommand() const; // 0 without a tool
    bool IsTextMode() const { return m_textMode; }

    // Keep figures unrotated (on by default): the rotate style of every tool made from now on,
    // and of the current one.
    void SetUnrotated(bool on);
    bool Unrotated() const { return m_unrotated; }

    // The middle button: the pan tool for the time being, the earlier tool kept aside.
    COperator* BeginTempPan();
    void EndTempPan();
    bool InTempPan() const { return m_before != nullptr || m_tempPanFromNone; }

private:
    // Ends the tool while its view exists, then deletes it.
    static void Retire(std::unique_ptr<COperator>& tool);
    std::unique_ptr<COperator> m_current;
    std::unique_ptr<COperator> m_before; // the tool the temporary pan replaced
    bool m_tempPanFromNone = false;
    bool m_textMode = false;
    bool m_unrotated = true;
};

} // namespace quorel6
