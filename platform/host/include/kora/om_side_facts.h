// Filing of facts a module keeps in a map keyed by the objects' tags (OM_side_facts_filer_s of
// kora/om.h): each entry of a filed object is written with its part and read back into the map for
// the object made in its place, logged for undo like any other change of the map.
#pragma once

#include <kora/om.h>
#include <kora/undo.h>

#include <string>
#include <utility>
#include <vector>

// `write_value(stream, value)` writes an entry's value, `read_value(stream)` answers it. The map
// must live as long as the process. `version` is the layout `write_value` writes.
template <class Map, class WriteValue, class ReadValue>
OM_side_facts_filer_s OM_side_facts_of_map(const char* name, Map& map, WriteValue write_value, ReadValue read_value,
                                           int version = 1) {
  OM_side_facts_filer_s filer;
  filer.name = name;
  filer.version = version;
  filer.write = [&map, write_value](OM_filing_stream_s* stream, tag_t object) {
    const auto it = map.find(object);
    if (it == map.end()) return false;
    write_value(stream, it->second);
    return true;
  };
  filer.read = [&map, read_value](OM_filing_stream_s* stream, tag_t object) {
    auto value = read_value(stream);
    OM_filing_check_end(stream);
    UNDO_log_map_entry(map, object);
    map[object] = std::move(value);
  };
  filer.remap = [&map, write_value, read_value](const std::function<bool(tag_t)>& applies,
                                                const OM_tag_remap_fn& remap) {
    for (auto& [object, value] : map) {
      if (!applies(object)) continue;
      const tag_t key = object;
      OM_filing_remap(
          remap, [&value = value, &write_value](OM_filing_stream_s* stream) { write_value(stream, value); },
          [&map, key, &read_value](OM_filing_stream_s* stream) {
            auto read = read_value(stream);
            UNDO_log_map_entry(map, key);
            map[key] = std::move(read);
          });
    }
  };
  return filer;
}

// The writers and readers of the common values.
inline void OM_side_facts_write_int(OM_filing_stream_s* stream, int value) { OM_filing_write_int32(stream, value); }
inline int OM_side_facts_read_int(OM_filing_stream_s* stream) { return OM_filing_read_int32(stream); }
inline void OM_side_facts_write_tag(OM_filing_stream_s* stream, tag_t tag) { OM_filing_write_tag(stream, tag); }
inline tag_t OM_side_facts_read_tag(OM_filing_stream_s* stream) { return OM_filing_read_tag(stream); }
inline void OM_side_facts_write_text(OM_filing_stream_s* stream, const std::string& text) {
  OM_filing_write_text(stream, text);
}
inline std::string OM_side_facts_read_text(OM_filing_stream_s* stream) { return OM_filing_read_text(stream); }
inline void OM_side_facts_write_texts(OM_filing_stream_s* stream, const std::vector<std::string>& texts) {
  OM_filing_write_int32(stream, static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) OM_filing_write_text(stream, text);
}
inline std::vector<std::string> OM_side_facts_read_texts(OM_filing_stream_s* stream) {
  const int32_t count = OM_filing_read_int32(stream);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < count; ++i) texts.push_back(OM_filing_read_text(stream));
  return texts;
}
