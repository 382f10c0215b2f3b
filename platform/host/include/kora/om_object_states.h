// State texts of objects: a text that stands for what an object holds (its class and the values
// of its filed attributes, referenced objects by their sub-file ids), so that two texts of one
// object differ exactly when its filed state differs. The link model records the state texts of a
// link's sources when the sources are set (IP_set_link_sources, kora/link_sources.h): what the
// link was made or last updated from.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

namespace Kora::OM {

class ChecksumStream;

class ObjectStateCollection {
 public:
  // Writers that fold into a state text what an object holds outside its attributes (the kernel
  // geometry of solid entities): each registered writer is called for every object after its
  // attributes. Registering the same writer twice keeps one; null does nothing.
  using StateWriter = void (*)(tag_t object, ChecksumStream& stream);
  static void RegisterStateWriter(StateWriter writer);

  // Sixteen hexadecimal digits, or "" for a null or dead tag.
  static std::string AskStateString(tag_t object);
  // The recorded sources of the link and their state texts, in the order they were set (both
  // emptied first; nothing for a link never set or gone).
  static void GetSourceStateStrings(tag_t link, std::vector<tag_t>& sources, std::vector<std::string>& states);
  // The published state texts of the part: for each feature of the part that records the product
  // interface it is the copy of (FEATURE_RECORD::GetProdIntObjectTag), in feature order, the
  // unversioned handle of the object it copies (EXTRACT_ask_source) followed by that object's state
  // text (emptied first). A link made from that object records the same text until it changes.
  static void GetPublishedStateStrings(tag_t part, std::vector<std::string>& states);
  // Records the current state texts of the sources for the link (an empty list forgets them).
  static void RecordSourceStates(tag_t link, const std::vector<tag_t>& sources);
  // Forgets every record (tests, session end).
  static void Reset();
};

}  // namespace Kora::OM
