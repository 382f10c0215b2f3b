// The host's image library over the system's raster image library.
#include <FreeImage.h>
#include <kora/image_io.h>

namespace Kora::Vuvorov::ImageIO {

namespace {

// The raster library's messages (its TIFF writer names every tag it does not know) are not the
// host's: failures come back as results.
void IgnoreMessage(FREE_IMAGE_FORMAT /*format*/, const char* /*message*/) {}

// The static initialises on the first call, so the handler is set once however many files are
// loaded. The comma operator is there because FreeImage_SetOutputMessage returns nothing and an
// initialiser needs a value.
void QuietOnce() {
  static const bool quiet = (FreeImage_SetOutputMessage(IgnoreMessage), true);
  (void)quiet;
}

// Sole owner of its bitmap. Copying is deleted because two owners would unload the same bitmap
// twice.
class RasterImage : public Image {
 public:
  explicit RasterImage(FIBITMAP* bitmap) : bitmap_(bitmap) {}
  ~RasterImage() override { FreeImage_Unload(bitmap_); }
  RasterImage(const RasterImage&) = delete;
  RasterImage& operator=(const RasterImage&) = delete;

  int GetWidth() const override { return static_cast<int>(FreeImage_GetWidth(bitmap_)); }
  int GetHeight() const override { return static_cast<int>(FreeImage_GetHeight(bitmap_)); }
  bool Resize(int width, int height) override {
    if (width <= 0 || height <= 0 || !FreeImage_HasPixels(bitmap_)) return false;
    // The rescaled picture is a new bitmap. The old one is unloaded after that succeeded, so a
    // failed resize leaves the image as it was.
    FIBITMAP* scaled = FreeImage_Rescale(bitmap_, width, height, FILTER_BILINEAR);
    if (scaled == nullptr) return false;
    FreeImage_Unload(bitmap_);
    bitmap_ = scaled;
    return true;
  }
  // Returns 0 when saved and -1 otherwise; a format other than PNG or TIFF leaves fif unknown and
  // is refused.
  int Write(const char* file, int format, int flag) const override {
    FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
    if (format == IMAGE_FORMAT_PNG) fif = FIF_PNG;
    if (format == IMAGE_FORMAT_TIFF) fif = FIF_TIFF;
    if (fif == FIF_UNKNOWN || file == nullptr || !FreeImage_HasPixels(bitmap_)) return -1;
    return FreeImage_Save(fif, bitmap_, file, flag) ? 0 : -1;
  }

 private:
  FIBITMAP* bitmap_;
};

}  // namespace

std::unique_ptr<Image> ImageFactory::CreateImageFromFile(const char* file, bool load_pixels) {
  if (file == nullptr || *file == '\0') return nullptr;
  QuietOnce();
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(file, 0);
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return nullptr;
  // With FIF_LOAD_NOPIXELS the bitmap has its header but no pixels: width and height can be asked,
  // while Resize and Write refuse it.
  FIBITMAP* bitmap = FreeImage_Load(fif, file, load_pixels ? 0 : FIF_LOAD_NOPIXELS);
  if (bitmap == nullptr) return nullptr;
  return std::make_unique<RasterImage>(bitmap);
}

}  // namespace Kora::Vuvorov::ImageIO
