// Start-up of the picture library.
#pragma once

// Joins the library to the application's chain of extension libraries (the class library's
// `_InitImageKitDLL@0`). The library has no resources of its own, so there is nothing to add.
void InitImageKitDLL();
