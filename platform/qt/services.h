// The services of the display: message boxes and the file, colour, font and print dialogs as Qt
// dialogs on the GUI thread, the clipboard's text on QClipboard in UTF-8.
#pragma once

#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"

namespace platform::qt {

// Called by Display on the GUI thread.
void InstallServices();
void RemoveServices();

// Shows the box on the GUI thread and returns the button pressed. On the GUI thread the ui pump
// runs meanwhile; a worker thread waits, handling the messages sent to it.
int ShowQtMessageBox(const platform::ui::MessageBoxRecord& box);
// As ShowQtMessageBox, for a common dialog; the print dialog lists the scheduler's queues.
platform::ui::CommonDialogAnswer RunQtCommonDialog(const platform::ui::CommonDialogRequest& request);

} // namespace platform::qt
