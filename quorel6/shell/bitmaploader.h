// Resource bitmaps for CBitmap::LoadBitmap (toolbar strips): the image file that the BITMAP
// resource of the resource search names.
#pragma once

namespace quorel6 {

// Installs the loader; once per program.
void InstallResourceBitmapLoader();

} // namespace quorel6
