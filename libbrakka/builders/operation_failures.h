// The failures of logical objects as builders keep them: per logical object tag a set of error
// codes (each code once) held in an untyped tag map, and the error list made from it.
#pragma once

#include <kora/error.h>
#include <kora/error_list.h>
#include <kora/om_tag_untyped_map.h>

#include <memory>
#include <set>
#include <vector>

namespace Kora::Vuvorov::failures {

using CodeSet = std::set<int>;

inline CodeSet* CodesOf(const OM_tag_untyped_map* map, tag_t tag) {
  return map != nullptr ? static_cast<CodeSet*>(map->Find(tag)) : nullptr;
}

// Makes a failure map of the owner whose code sets go with it.
inline OM_tag_untyped_map* CreateMap(OM::Object* owner) {
  OM_tag_untyped_map* map = OM_tag_untyped_mapFactory::create(owner);
  map->SetValueRelease([](void* value) { delete static_cast<CodeSet*>(value); });
  return map;
}

// A tag with no entry gets the codes as its entry; one that has an entry gets them merged in.
inline void AddCodes(OM_tag_untyped_map* map, tag_t tag, const std::vector<int>& codes) {
  if (map == nullptr || tag == NULL_TAG) return;
  CodeSet* held = CodesOf(map, tag);
  if (held == nullptr) {
    auto made = std::make_unique<CodeSet>(codes.begin(), codes.end());
    map->Insert(tag, made.get());
    made.release();
    return;
  }
  held->insert(codes.begin(), codes.end());
}

// Deletes every code set, then empties the map.
inline void DeleteAll(OM_tag_untyped_map* map) {
  if (map == nullptr) return;
  map->Traverse([](tag_t, void* value) {
    delete static_cast<CodeSet*>(value);
    return true;
  });
  map->Clear();
}

// A new list with, per tag and code, the tag, no name, the code and its message. A code 0 is left
// out; at the host's checking level it fails the assertion `zero_check`.
inline ERROR_LIST_s* ListOf(const OM_tag_untyped_map* map, const char* zero_check, const char* file, int line) {
  std::unique_ptr<ERROR_LIST_s, void (*)(ERROR_LIST_s*)> list(ERROR_LIST_create(), ERROR_LIST_free);
  if (map == nullptr) return list.release();
  const bool stopped = map->Traverse([&](tag_t tag, void* value) {
    for (int code : *static_cast<const CodeSet*>(value)) {
      if (code == 0) {
        if (MACH__checking_level > 0) ERROR_assertion_failed(file, line, zero_check);
        continue;
      }
      ERROR_LIST_add_error(list.get(), tag, nullptr, code, ERROR_decode(code).c_str());
    }
    return true;
  });
  if (stopped) ERROR_assertion_failed(file, line, "Errors for some attribute groups not copied into error list");
  return list.release();
}

}  // namespace Kora::Vuvorov::failures
