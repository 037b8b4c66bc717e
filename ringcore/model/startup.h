// Start-up of the ring library.
#pragma once

// Joins the library to the application's chain of extension libraries (the class library's
// `_InitRingCoreDLL@0`). The library has no resources of its own, so there is nothing to add.
void InitRingCoreDLL();
