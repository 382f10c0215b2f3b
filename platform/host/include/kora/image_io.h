// The host's image library: images read from files of the common raster formats, their size,
// scaling and writing back in a chosen format.
#pragma once

#include <memory>

namespace Kora::Vuvorov::ImageIO {

// Formats of Image::Write.
constexpr int IMAGE_FORMAT_PNG = 1;
constexpr int IMAGE_FORMAT_TIFF = 2;

class Image {
 public:
  virtual ~Image() = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Scales the image to the size given (both above 0): false when it cannot.
  virtual bool Resize(int width, int height) = 0;
  // Writes the image over the file in a format above; `flag` is the format's option (0: its
  // default). 0, or -1 for a format not known or a file that cannot be written.
  virtual int Write(const char* file, int format, int flag) const = 0;
};

class ImageFactory {
 public:
  // The image of a raster file, its pixels read when `load_pixels` (else only its size is known
  // and it cannot be scaled or written); null for a missing file or one that is no image.
  static std::unique_ptr<Image> CreateImageFromFile(const char* file, bool load_pixels);
};

}  // namespace Kora::Vuvorov::ImageIO
