// The preview settings of parts and the host automation class "QVOpen.BasePart" that sets the
// part-preview mode.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_previews.h>
#include <kora/sm.h>

#include <algorithm>
#include <map>
#include <vector>

#include "jam_host_binding.h"

namespace {

struct Previews {
  int mode = 0;
  int model_view_flags = 0;
  int image_width = 0;
  int image_height = 0;
  std::vector<int> image;
};

// Tags are never given twice, so the settings of a closed part never land on another.
std::map<tag_t, Previews>& Settings() {
  static std::map<tag_t, Previews> settings;
  return settings;
}

Previews& Of(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  return Settings()[part];
}

const ERROR_message_s kMessages[] = {
    {PART_ERR_BAD_PREVIEW_MODE, "The preview setting has no meaning for the part"},
    {0, nullptr},
};
[[maybe_unused]] const int g_table = ERROR_register_decoder_fn(645200, 100, ERROR_decode_in_table, kMessages);

int JaxSetPartPreviewMode(Kora::PART_part* part, int mode) {
  Previews& previews = Of(part != nullptr ? part->askTag() : NULL_TAG);
  if (mode < 0 || mode > 2) ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_PREVIEW_MODE, "Part preview mode %d", mode);
  previews.mode = mode;
  return 0;
}

int JaxGetPartPreviewImage(Kora::PART_part* part, int* width, int* height, int* count, int** image) {
  const Previews& previews = Of(part != nullptr ? part->askTag() : NULL_TAG);
  int* data = nullptr;
  if (!previews.image.empty()) {
    data = static_cast<int*>(SM_alloc(sizeof(int) * previews.image.size()));
    std::copy(previews.image.begin(), previews.image.end(), data);
  }
  if (width != nullptr) *width = previews.image_width;
  if (height != nullptr) *height = previews.image_height;
  if (count != nullptr) *count = static_cast<int>(previews.image.size());
  if (image != nullptr) {
    *image = data;
  } else {
    SM_free(data);
  }
  return 0;
}

void Describe(Kora::JAM::host::HostClass&) {}
Kora::JAM::host::HostClass g_class{"QVOpen.BasePart", "QVOpen.DisplayableObject", Describe};

void ReplaySetMode(Kora::JAM::Call& call);

int JournalledSetMode(Kora::PART_part* part, int mode) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 2, "PartPreviewMode", ReplaySetMode);
        JAM_this_ptr(part);
        JAM_in_int(&mode, "partPreviewMode");
      },
      [&] { return JaxSetPartPreviewMode(part, mode); });
}

void ReplaySetMode(Kora::JAM::Call& call) {
  call.SetStatus(JournalledSetMode(call.ThisPtr<Kora::PART_part>(), call.GetInt(0)));
}

class Journalled : public Kora::BasePart_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::BASE_PART_INTERFACE_CODE; }
  int SetPartPreviewMode(Kora::PART_part* part, int mode) override { return JournalledSetMode(part, mode); }
  // A question; nothing to journal.
  int GetPartPreviewImage(Kora::PART_part* part, int* width, int* height, int* count, int** image) override {
    return JaxGetPartPreviewImage(part, width, height, count, image);
  }
};
class Unjournalled : public Kora::BasePart_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::BASE_PART_INTERFACE_CODE; }
  int SetPartPreviewMode(Kora::PART_part* part, int mode) override { return JaxSetPartPreviewMode(part, mode); }
  int GetPartPreviewImage(Kora::PART_part* part, int* width, int* height, int* count, int** image) override {
    return JaxGetPartPreviewImage(part, width, height, count, image);
  }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
const Kora::JAM::MemberReplay kMembers[] = {{2, "PartPreviewMode", ReplaySetMode}};
Kora::JAM::ClassInitializer g_class_initializer("QVOpen.BasePart", &g_journalled, &g_unjournalled, kMembers, 1);
Kora::JAM::FileInitializer g_file_initializer(
    "QVOpen.BasePart", [] { Kora::JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.BasePart", "QVOpen.DisplayableObject"); });

}  // namespace

int PART_ask_preview_mode(tag_t part) { return Of(part).mode; }

void PART_set_mv_preview_flags(tag_t part, int flags) {
  Previews& previews = Of(part);
  if (flags < 0 || flags > 3)
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_PREVIEW_MODE, "Model view preview flags %d", flags);
  previews.model_view_flags = flags;
}

int PART_ask_mv_preview_flags(tag_t part) { return Of(part).model_view_flags; }

void PART_set_preview_image(tag_t part, int width, int height, const std::vector<int>& image) {
  Previews& previews = Of(part);
  if (width < 0 || height < 0)
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_PREVIEW_MODE, "Preview image of %d by %d", width, height);
  previews.image_width = image.empty() ? 0 : width;
  previews.image_height = image.empty() ? 0 : height;
  previews.image = image;
}
