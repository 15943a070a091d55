// The one PNG encoder of the program: Debian's stb_image_write (libstb-dev), header-only, so
// the Windows build has the same one. Its functions stay in this file.
#include "preview/Picture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <limits>

namespace displaycodes {

namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

} // namespace

std::string PngBytes(const RgbImage& image) {
    constexpr auto kLargest = static_cast<std::size_t>(std::numeric_limits<int>::max() / 3);
    std::string out;
    if (image.width == 0 || image.height == 0 || image.width > kLargest ||
        image.height > kLargest) {
        return out;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    if (stbi_write_png_to_func(Append, &out, width, height, 3, image.pixels.data(), width * 3) ==
        0) {
        out.clear();
    }
    return out;
}

} // namespace displaycodes
