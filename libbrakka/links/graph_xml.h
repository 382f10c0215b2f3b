// Writing the attributes of relations-browser XML elements: each attribute on a line of its own,
// one space in, the value in double quotes; numbers unsigned decimal, logicals "true" or "false".
#pragma once

#include <cstdint>
#include <cstdio>

#include "links_graph.h"
#include "links_query_utils.h"

namespace Kora::Assy::Linkra::GraphXml {

inline void Open(QueryString& xml, const char* name) {
  xml += "\n<";
  xml += name;
}

// The value as given, not escaped.
inline void Raw(QueryString& xml, const char* name, const char* value) {
  xml += "\n ";
  xml += name;
  xml += "=\"";
  xml += value;
  xml += "\"";
}

inline void Text(QueryString& xml, const char* name, const char* value) {
  Raw(xml, name, QueryUtils::ConvertSpecialCharacters(value).c_str());
}

// Left out for an empty text.
inline void TextIfAny(QueryString& xml, const char* name, const char* value) {
  if (value != nullptr && *value != '\0') Text(xml, name, value);
}

// The unknown-value text for an empty one.
inline void TextOrUnknown(QueryString& xml, const char* name, const char* value) {
  Text(xml, name, value != nullptr && *value != '\0' ? value : QueryUtils::GetUnknownValueString());
}

inline void Number(QueryString& xml, const char* name, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  Raw(xml, name, text);
}

inline void Logical(QueryString& xml, const char* name, bool value) { Raw(xml, name, value ? "true" : "false"); }

// The ids separated by one space, in their order; left out when there are none.
template <class Ids>
void IdList(QueryString& xml, const char* name, const Ids& ids) {
  if (ids.empty()) return;
  QueryString list;
  char text[16];
  for (auto id : ids) {
    std::snprintf(text, sizeof text, "%u", static_cast<uint32_t>(id));
    if (!list.empty()) list += " ";
    list += text;
  }
  Raw(xml, name, list.c_str());
}

inline void Close(QueryString& xml, const char* name) {
  xml += "</";
  xml += name;
  xml += ">";
}

}  // namespace Kora::Assy::Linkra::GraphXml
