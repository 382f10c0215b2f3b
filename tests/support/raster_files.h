// Raster image files for tests: an uncompressed 24-bit image of a size, in the simplest format
// the host's image library reads.
#pragma once

#include <string>

namespace raster_test {

// Writes the image over the file; its bytes are all mid grey.
void WriteBitmap(const std::string& file, int width, int height);

}  // namespace raster_test
