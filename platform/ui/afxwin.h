// The window layer in one include: windows, messages, message maps, painting, the application
// object, dialogs, controls, data exchange, property sheets, common dialogs, the clipboard, input
// state, message boxes, resources and progress reports, with the platform base beneath.
#pragma once

#include "platform/base/afx.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/progress.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/reportctl.h"
#include "platform/ui/resources.h"
#include "platform/ui/uitypes.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
