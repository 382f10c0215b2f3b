// The object-manager attribute descriptor of a data member, for the class tables of the display's
// material attribute classes.
#pragma once

#include <kora/om.h>

namespace materials {

template <auto Member>
Kora::OM::AttributeDescriptor Att(Kora::OM::ClassIdentifier* class_id, Kora::OM::AttributeId* id, const char* name,
                                  unsigned number, uint16_t kind, uint16_t elements = OM_ELEMENTS_ONE,
                                  const void* default_value = nullptr, const char* const* element_class = nullptr) {
  Kora::OM::AttributeDescriptor d;
  d.class_id = class_id;
  d.id = id;
  d.name = name;
  d.default_value = default_value;
  d.element_class = element_class;
  d.number = number;
  d.kind = kind;
  d.element_count = elements;
  d.accessor = Kora::OM::AccessMember<Member>;
  return d;
}

}  // namespace materials
