// The relations queries of the relations browser and the link listings: the key a query starts
// from, and the classification callback that names the kind of a link from its target object.
#pragma once

#include <kora/tag.h>

#include "brakka_export.h"

namespace Kora::Assy::Linkra {

// The object a query starts from: a tag, or (tag 0) the part spec and data-management handle of an
// object of a part that is not loaded. The key never owns its texts.
struct BRAKKA_EXPORT QueryKey {
  QueryKey() = default;
  QueryKey(tag_t object_tag, const char* object_part_spec, const char* object_entity_spec)
      : tag(object_tag), part_spec(object_part_spec), entity_spec(object_entity_spec) {}
  QueryKey(const QueryKey&) = default;
  QueryKey& operator=(const QueryKey&) = default;
  virtual ~QueryKey();

  tag_t tag = NULL_TAG;
  const char* part_spec = nullptr;    // as PART_ask_filename_of_part gives it
  const char* entity_spec = nullptr;  // as InfoUtils::GetObjectHandle gives it
};

using ClassificationCallback = const char* (*)(unsigned int);

class BRAKKA_EXPORT QueryRelations {
 public:
  QueryRelations() = delete;

  // Replaces the callback (null clears it).
  static void RegisterClassificationCallback(ClassificationCallback callback);
  static ClassificationCallback GetClassificationCallback();

  // The in-session object of the key: its tag, else the object of its handle; a stub counts as not
  // loaded. 0 when the query has to work from the key's texts alone.
  static tag_t ResolveKey(const QueryKey& key);
};

}  // namespace Kora::Assy::Linkra
