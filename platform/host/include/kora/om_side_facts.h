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
// must live as long as the process.
template <class Map, class WriteValue, class ReadValue>
OM_side_facts_filer_s OM_side_facts_of_map(const char* name, Map& map, WriteValue write_value, ReadValue read_value) {
  return {name,
          [&map, write_value](OM_filing_stream_s* stream, tag_t object) {
            const auto it = map.find(object);
            if (it == map.end()) return false;
            write_value(stream, it->second);
            return true;
          },
          [&map, read_value](OM_filing_stream_s* stream, tag_t object) {
            auto value = read_value(stream);
            UNDO_log_map_entry(map, object);
            map[object] = std::move(value);
          }};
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
