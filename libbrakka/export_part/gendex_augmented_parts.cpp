// Augmented data parts: the translator entries of the Gendex paradigm and the contents of an
// augmented part's translation (promoted bodies of its source part and its own objects).
#include <kora/augmented_parts.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_lwo.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <lvtrans.h>
#include <lvtrans_gendex.h>

#include <set>
#include <utility>
#include <vector>

#include "export_part/gendex_internal.h"
#include "translate/lvtrans_bridge_internal.h"

namespace {

constexpr const char* kUnit = __FILE__;
constexpr int kSlotTranslate = 0;  // slots 27 to 30 in order
constexpr int kSlotTranslateOnSave = 1;
constexpr int kSlotProcess = 2;
constexpr int kSlotFind = 3;

// The module's operation of an augmented-part slot, loading the module when none is held; null
// when it cannot be loaded or offers none.
template <typename Fn>
Fn Slot(int index) {
  if (Kora::Lvtrans::Table() == nullptr) {
    int code = 0;
    Kora::Lvtrans::RunGuarded([&] {
      code = Kora::Lvtrans::LoadModule();
      return 0;
    });
    if (code != 0) return nullptr;
  }
  const LVTRANS_module_interface* table = Kora::Lvtrans::Table();
  void* slot = table != nullptr ? table->augmented_parts[index] : nullptr;
  if (slot == nullptr) ERROR_lprintf("**** LVTRANS: the translator module has no augmented-part slot %d\n", 27 + index);
  return reinterpret_cast<Fn>(slot);
}

using Sorted = Kora::Lvtrans::SortedContents;

}  // namespace

Kora::Lvtrans::SortedContents Kora::Lvtrans::CategorizeWholePart(tag_t part) {
  return CategorizeContents(NULL_TAG, part);
}

namespace {

// Appends to the caller's vector, each object once: a promoted occurrence stands for its
// promotion and for the component body the promotion was made of, and a merged translation lists
// it among the component's objects as well. What the vector held before is the caller's.
class Appender {
 public:
  Appender(tag_t part, bool keep_sources, std::vector<tag_t>* objects)
      : part_(part), keep_sources_(keep_sources), objects_(objects) {}
  void Add(tag_t object) {
    if (added_.insert(object).second) objects_->push_back(object);
  }
  void AddAll(const std::vector<tag_t>& objects) {
    for (const tag_t object : objects) Add(object);
  }
  // The promoted body that stands for a source object in the part; the object itself only when
  // sources are kept.
  void AddStandIn(tag_t source_object) {
    const tag_t body = Kora::Assy::Core::GetPromotedBodyOccOfSourcePartObject(part_, source_object);
    if (body != NULL_TAG) {
      Add(body);
    } else if (keep_sources_) {
      Add(source_object);
    }
  }

 private:
  tag_t part_;
  bool keep_sources_;
  std::vector<tag_t>* objects_;
  std::set<tag_t> added_;
};

// The source part of an augmented part: the part its occurrence part's instance shows.
tag_t SourcePart(tag_t part) {
  const tag_t occurrence_part = OCC_ask_root_part_occ(part);
  if (occurrence_part == NULL_TAG) {
    ERROR_report_assertion(kUnit, __LINE__, "OCC part of supplied part is either not present or not loaded");
    return NULL_TAG;
  }
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(occurrence_part);
  if (children.empty() || OCC_ask_component_of_part_occ(children.front()) == NULL_TAG) {
    ERROR_report_assertion(kUnit, __LINE__, "Child instance of supplied part is either not present or not loaded");
    return NULL_TAG;
  }
  const tag_t source = OCC_ask_part_of_part_occ(children.front());
  if (source == NULL_TAG || !PART_is_part(source)) {
    ERROR_report_assertion(kUnit, __LINE__, "Child part of supplied part is either not present or not loaded");
    return NULL_TAG;
  }
  return source;
}

}  // namespace

bool LVTRANS_QK_Gendex_translate_augmentedpart(tag_t part, bool flag, const char* text, Kora::UString* text_object,
                                               const char* text2, void* address) {
  const auto slot = Slot<LVTRANS_gendex_translate_fn_t>(kSlotTranslate);
  return slot != nullptr && slot(part, flag, text, text_object, text2, address);
}

bool LVTRANS_QK_Gendex_translate_augmentedpart_onsave(tag_t part, const char* text, Kora::UString* text_object,
                                                      const char* text2, void* address) {
  const auto slot = Slot<LVTRANS_gendex_translate_onsave_fn_t>(kSlotTranslateOnSave);
  return slot != nullptr && slot(part, text, text_object, text2, address);
}

void LVTRANS_QK_Gendex_ProcessAugmentedPart(tag_t part, QKTOLV::qktolv_data_s* data, Kora::UString* first,
                                            Kora::UString* second) {
  if (const auto slot = Slot<LVTRANS_gendex_process_fn_t>(kSlotProcess)) slot(part, data, first, second);
}

tag_t LVTRANS_QK_Gendex_FindAugmentedPartTag(std::shared_ptr<Kora::DataManagement::IPlmObject> object) {
  const auto slot = Slot<LVTRANS_gendex_find_fn_t>(kSlotFind);
  if (slot == nullptr) return NULL_TAG;
  // The slot holds a count of its own; ours goes when this call returns.
  return slot(object);
}

void LVTRANS_QK_Gendex_get_augmentedpart_contents(tag_t part, bool keep_sources, std::vector<tag_t>* objects) {
  if (!PART_is_augmented_data_part(part)) {
    ERROR_report_assertion(kUnit, __LINE__, "Supplied part is not an augmented part");
    return;
  }
  PART_recreate_lwos(part);
  const Sorted sorted = Kora::Lvtrans::CategorizeWholePart(part);
  if (Kora::Lvtrans::AppendPromotedComponentContents(part, sorted, keep_sources, objects)) return;
  const tag_t source = SourcePart(part);
  if (source == NULL_TAG) return;
  // As for promoted components: the promoted body stands for its source object, which goes in
  // itself only when sources are kept.
  Appender appender(part, keep_sources, objects);
  for (const tag_t object : Kora::Lvtrans::CategorizeWholePart(source).own) appender.AddStandIn(object);
  appender.AddAll(sorted.own);
}

bool Kora::Lvtrans::AppendPromotedComponentContents(tag_t part, const SortedContents& sorted, bool keep_sources,
                                                    std::vector<tag_t>* objects) {
  int promoted = 0;
  for (const Sorted::Component& c : sorted.components) promoted += c.flag == 1 ? 1 : 0;
  if (promoted == 0) return false;
  if (promoted > 1) return true;
  Appender appender(part, keep_sources, objects);
  std::vector<tag_t> set_aside;
  for (const Sorted::Component& c : sorted.components) {
    if (c.flag != 1) continue;
    for (size_t i = 0; i < c.objects.size(); ++i) {
      if (c.object_flags[i] == 2) {
        appender.AddStandIn(c.objects[i]);
      } else {
        set_aside.push_back(c.objects[i]);
      }
    }
  }
  appender.AddAll(sorted.own);
  appender.AddAll(set_aside);
  return true;
}
