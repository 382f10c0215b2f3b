// State texts of objects and the source states recorded for links.
#include <kora/checksum_stream.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/feature_update.h>
#include <kora/om_object_states.h>
#include <kora/om_side_facts.h>
#include <kora/part.h>
#include <kora/undo.h>

#include <cstring>
#include <map>
#include <vector>

#include "om_internal.h"

namespace {

using namespace Kora::OM;
using namespace Kora::OM::detail;

struct Recorded {
  std::vector<tag_t> sources;
  std::vector<std::string> states;
};

std::vector<ObjectStateCollection::StateWriter>& Writers() {
  static std::vector<ObjectStateCollection::StateWriter> writers;
  return writers;
}

std::map<tag_t, Recorded>& Records() {
  static std::map<tag_t, Recorded> records;
  return records;
}

// What a link was made or last updated from is part of the link: filed with its part. A source
// that cannot be found again on read is left out with its state.
void WriteRecorded(OM_filing_stream_s* stream, const Recorded& recorded) {
  OM_filing_write_int32(stream, static_cast<int32_t>(recorded.sources.size()));
  for (size_t i = 0; i < recorded.sources.size(); ++i) {
    OM_filing_write_tag(stream, recorded.sources[i]);
    OM_filing_write_text(stream, i < recorded.states.size() ? recorded.states[i] : std::string());
  }
}

Recorded ReadRecorded(OM_filing_stream_s* stream) {
  Recorded recorded;
  const int32_t count = OM_filing_read_int32(stream);
  for (int32_t i = 0; i < count; ++i) {
    const tag_t source = OM_filing_read_tag(stream);
    std::string state = OM_filing_read_text(stream);
    if (source == NULL_TAG) continue;
    recorded.sources.push_back(source);
    recorded.states.push_back(std::move(state));
  }
  return recorded;
}

const OM_side_facts_registrant g_filed_records(OM_side_facts_of_map("IP_source_states", Records(), WriteRecorded,
                                                                    ReadRecorded));

void WriteElement(ChecksumStream& stream, const AttributeDef& def, const void* element) {
  switch (def.kind) {
    case OM_ATT_LOGICAL:
      stream.WriteBool(*static_cast<const bool*>(element));
      return;
    case OM_ATT_BYTE:
      stream.Write(*static_cast<const uint8_t*>(element));
      return;
    case OM_ATT_SHORT:
      stream.WriteInt(*static_cast<const int16_t*>(element));
      return;
    case OM_ATT_INT:
    case OM_ATT_KI_TAG:
      stream.WriteInt(*static_cast<const int32_t*>(element));
      return;
    case OM_ATT_REAL:
      stream.WriteDouble(*static_cast<const double*>(element));
      return;
    case OM_ATT_TAG:
      // Tags are numbers of the session; sub-file ids name the object across saves.
      stream.Write(TAG_ask_sub_file_id_of_tag(*static_cast<const tag_t*>(element)));
      return;
    case OM_ATT_REFERENCE: {
      const Object* referenced = *static_cast<Object* const*>(element);
      stream.Write(referenced != nullptr ? TAG_ask_sub_file_id_of_tag(TAG_ask_tag_of_pointer(referenced)) : 0u);
      return;
    }
    case OM_ATT_STRING:
    case OM_ATT_TEXT: {
      const char* text = *static_cast<char* const*>(element);
      stream.WriteBool(text != nullptr);
      if (text != nullptr) stream.Write(std::string(text));
      return;
    }
    default:
      return;
  }
}

std::string UnversionedHandle(tag_t object) {
  std::string text;
  try {
    char* stripped = TAG_ask_stripped_handle_of_tag(object);
    char* handle = QKMGR__unversioned_handle(stripped);
    text = handle != nullptr ? handle : "";
    SM_free(stripped);
    SM_free(handle);
  } catch (const Kora::Error::Exception&) {
    // An object of a part never saved has no handle.
  }
  return text;
}

}  // namespace

namespace Kora::OM {

std::string ObjectStateCollection::AskStateString(tag_t object) {
  Entry* entry = object != NULL_TAG ? Manager::Get().EntryOfTag(object) : nullptr;
  if (entry == nullptr || entry->object == nullptr || entry->dying) return "";
  ChecksumStream stream(ChecksumStreamOptions(1, 0));
  stream.Write(entry->cls->name);
  for (const AttributeDef* def : entry->cls->all) {
    if (!def->IsFiled() || def->kind >= OM_ATT_FIRST_CUSTOM) continue;
    const auto [data, count] = Elements(entry->object, *def);
    stream.Write(static_cast<uint32_t>(count));
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < count && bytes != nullptr; ++i) {
      WriteElement(stream, *def, bytes + static_cast<size_t>(i) * def->element_size);
    }
  }
  for (StateWriter writer : Writers()) writer(object, stream);
  return stream.GetChecksum().ToString();
}

void ObjectStateCollection::RegisterStateWriter(StateWriter writer) {
  if (writer == nullptr) return;
  for (StateWriter known : Writers()) {
    if (known == writer) return;
  }
  Writers().push_back(writer);
}

void ObjectStateCollection::GetSourceStateStrings(tag_t link, std::vector<tag_t>& sources,
                                                  std::vector<std::string>& states) {
  sources.clear();
  states.clear();
  auto it = Records().find(link);
  // A link that is gone answers nothing; its record stays for an undo that brings it back.
  if (it == Records().end() || TAG_ask_pointer_of_tag(link) == nullptr) return;
  sources = it->second.sources;
  states = it->second.states;
}

void ObjectStateCollection::GetPublishedStateStrings(tag_t part, std::vector<std::string>& states) {
  states.clear();
  if (!PART_is_part(part)) return;
  for (tag_t feature : CM_ask_feature_records(PART_ask_cm_part_of_part(part))) {
    const FEATURE_RECORD* record = FREC_ask_record(feature);
    const tag_t interface_object = record != nullptr ? record->GetProdIntObjectTag() : NULL_TAG;
    if (interface_object == NULL_TAG || TAG_ask_pointer_of_tag(interface_object) == nullptr) continue;
    const tag_t source = EXTRACT_ask_source(feature);
    if (source == NULL_TAG || TAG_ask_pointer_of_tag(source) == nullptr) continue;
    states.push_back(UnversionedHandle(source) + AskStateString(source));
  }
}

void ObjectStateCollection::RecordSourceStates(tag_t link, const std::vector<tag_t>& sources) {
  UNDO_log_map_entry(Records(), link);
  if (sources.empty()) {
    Records().erase(link);
    return;
  }
  Recorded recorded;
  recorded.sources = sources;
  for (tag_t source : sources) recorded.states.push_back(AskStateString(source));
  Records()[link] = std::move(recorded);
}

void ObjectStateCollection::Reset() { Records().clear(); }

}  // namespace Kora::OM
