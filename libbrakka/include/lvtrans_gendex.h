// Augmented data parts of the Gendex data-management paradigm: the bridge entries that hand them
// to the visualization translator module, and the objects to translate for one.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <memory>
#include <vector>

namespace Kora::DataManagement {
class IPlmObject;
}
namespace QKTOLV {
struct qktolv_data_s;
}

// The module's operations for augmented parts, in the slots 27 to 30 of its table.
using LVTRANS_gendex_translate_fn_t = bool (*)(tag_t part, bool flag, const char* text, Kora::UString* text_object,
                                               const char* text2, void* address);
using LVTRANS_gendex_translate_onsave_fn_t = bool (*)(tag_t part, const char* text, Kora::UString* text_object,
                                                      const char* text2, void* address);
using LVTRANS_gendex_process_fn_t = void (*)(tag_t part, QKTOLV::qktolv_data_s* data, Kora::UString* first,
                                             Kora::UString* second);
using LVTRANS_gendex_find_fn_t = tag_t (*)(std::shared_ptr<Kora::DataManagement::IPlmObject> object);

// Each loads the module when none is held (false, nothing or the null tag when it cannot be
// loaded, or when the module offers no such operation) and forwards its arguments to the slot.
BRAKKA_EXPORT bool LVTRANS_QK_Gendex_translate_augmentedpart(tag_t part, bool flag, const char* text,
                                                             Kora::UString* text_object, const char* text2,
                                                             void* address);
BRAKKA_EXPORT bool LVTRANS_QK_Gendex_translate_augmentedpart_onsave(tag_t part, const char* text,
                                                                    Kora::UString* text_object, const char* text2,
                                                                    void* address);
BRAKKA_EXPORT void LVTRANS_QK_Gendex_ProcessAugmentedPart(tag_t part, QKTOLV::qktolv_data_s* data, Kora::UString* first,
                                                          Kora::UString* second);
// The slot gets a counted copy of its own; the one passed here is released on return.
BRAKKA_EXPORT tag_t LVTRANS_QK_Gendex_FindAugmentedPartTag(std::shared_ptr<Kora::DataManagement::IPlmObject> object);

// Appends to `objects` what a translation of the augmented part takes: the promoted bodies that
// stand for the objects of its source, the source objects without one when `keep_sources` is set,
// and the part's own objects. A part that is no augmented part, or whose source cannot be found,
// is reported and nothing is appended.
BRAKKA_EXPORT void LVTRANS_QK_Gendex_get_augmentedpart_contents(tag_t part, bool keep_sources,
                                                                std::vector<tag_t>* objects);
