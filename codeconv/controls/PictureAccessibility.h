#pragma once

namespace codeconv {

// Makes every BitmapPicture with a region provider describe its regions to assistive
// technology as accessible children. The window calls it before it makes its pictures.
void InstallPictureAccessibility();

} // namespace codeconv
