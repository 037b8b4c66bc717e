// Start-up of the device panel library.
//
// When the library is loaded it loads its resource library, "plotterpanelres.dll" in the
// language folder (program folder, '\', GetResPath, "\plotterpanelres.dll"), whose dialogs,
// strings and button pictures then take part in the resource search; it is freed when the
// library is unloaded. A missing resource library is skipped without a message: the panel's
// dialogs then fail to open.
#pragma once

// Looks for the resource library again when it was missing at load (or the program folder was
// set afterwards).
void InitPlotterPanelDLL();
