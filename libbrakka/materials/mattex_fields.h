// The render-data classes' attribute tables: every integer and real attribute with its byte
// offset in a description record, exchanged by one pair of loops.
#pragma once

#include <kora/om.h>

#include <cstring>

namespace mattex {

// The schema module of the render-data classes.
inline const char* const kModuleNames[] = {"MATTEX"};
inline const Kora::OM::SchemaModule kModule{"Kora::MATTEX", 1, kModuleNames, 1};

struct Field {
  Kora::OM::AttributeId* id;
  int offset;  // bytes from the start of the description
};

// The attributes' values into the description (integers, reals and real arrays).
template <class Description>
void ReadFields(const Kora::OM::Object* object, const Field* fields, int count, Description* description) {
  auto* base = reinterpret_cast<unsigned char*>(description);
  for (int i = 0; i < count; ++i) {
    const Kora::OM::AttributeId& id = *fields[i].id;
    unsigned char* at = base + fields[i].offset;
    if (id.askKind() == OM_ATT_INT) {
      const int32_t value = OM_ask_int(object, id);
      std::memcpy(at, &value, sizeof value);
    } else if (id.askElementCount() == OM_ELEMENTS_ONE) {
      const double value = OM_ask_real(object, id);
      std::memcpy(at, &value, sizeof value);
    } else {
      for (int e = 0; e < id.askElementCount(); ++e) {
        const double value = OM_ask_real_elem(object, id, e);
        std::memcpy(at + e * sizeof(double), &value, sizeof value);
      }
    }
  }
}

// The description's values into the attributes (each setter logs the object for undo first).
template <class Description>
void WriteFields(Kora::OM::Object* object, const Field* fields, int count, const Description* description) {
  const auto* base = reinterpret_cast<const unsigned char*>(description);
  for (int i = 0; i < count; ++i) {
    const Kora::OM::AttributeId& id = *fields[i].id;
    const unsigned char* at = base + fields[i].offset;
    if (id.askKind() == OM_ATT_INT) {
      int32_t value = 0;
      std::memcpy(&value, at, sizeof value);
      OM_set_int(object, id, value);
    } else if (id.askElementCount() == OM_ELEMENTS_ONE) {
      double value = 0.0;
      std::memcpy(&value, at, sizeof value);
      OM_set_real(object, id, value);
    } else {
      for (int e = 0; e < id.askElementCount(); ++e) {
        double value = 0.0;
        std::memcpy(&value, at + e * sizeof(double), sizeof value);
        OM_set_real_elem(object, id, e, value);
      }
    }
  }
}

}  // namespace mattex
