// Global object sets of parts: the abstract host class of part-wide sets of object tags.
#include <kora/error.h>
#include <kora/globalset.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>

namespace Kora {

OM::ClassIdentifier GLOBALSET_object_setClassId = 0;
OM::AttributeId GLOBALSET_object_set::m_membersAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&GLOBALSET_object_setClassId, &GLOBALSET_object_set::m_membersAttId, "m_members", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&GLOBALSET_object_set::m_members>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::GLOBALSET_object_set";
  r.class_id = &GLOBALSET_object_setClassId;
  r.class_number = 1000;
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::ES_base_parameter";
  r.schema_module = "Kora::GLOBALSET";
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

int IndexOf(const OM::TagVla& members, tag_t member) {
  for (int i = 0; i < members.Length(); ++i) {
    if (members.Get(i) == member) return i;
  }
  return -1;
}

}  // namespace

void GLOBALSET_object_set::InitFromPartTag(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  RM_init_entity(this, part);
}

bool GLOBALSET_object_set::add(tag_t member) {
  if (member == NULL_TAG || TAG_ask_pointer_of_tag(member) == nullptr || contains(member)) return false;
  const int n = m_members.Length();
  m_members.SetLength(n + 1);
  m_members.SetValue(n, member);
  return true;
}

bool GLOBALSET_object_set::remove(tag_t member) {
  const int at = member == NULL_TAG ? -1 : IndexOf(m_members, member);
  if (at < 0) return false;
  m_members.RemoveElements(at, 1);
  return true;
}

bool GLOBALSET_object_set::contains(tag_t member) const {
  return member != NULL_TAG && IndexOf(m_members, member) >= 0;
}

int GLOBALSET_object_set::ask_contents(tag_t** members) const {
  const int n = m_members.Length();
  if (members != nullptr) {
    *members = nullptr;
    if (n > 0) {
      *members = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(n)));
      std::memcpy(*members, m_members.Data(), sizeof(tag_t) * static_cast<size_t>(n));
    }
  }
  return n;
}

std::vector<tag_t> GLOBALSET_object_set::ask_members() const {
  const tag_t* data = m_members.Data();
  return data == nullptr ? std::vector<tag_t>{} : std::vector<tag_t>(data, data + m_members.Length());
}

void GLOBALSET_object_set::on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                                                OM_deleted_ref_action_t* action) {
  GLOBALSET_object_set::ask_deleted_reference_action(deleted, attribute, action);
}

void GLOBALSET_object_set::ask_deleted_reference_action(OM::Object*, const OM::AttributeId& attribute,
                                                        OM_deleted_ref_action_t* action) const {
  if (attribute.IsBound() && attribute.askNumber() == m_membersAttId.askNumber() &&
      attribute.askClass() == m_membersAttId.askClass()) {
    *action = OM_deleted_ref_remove_element;
  }
}

}  // namespace Kora
