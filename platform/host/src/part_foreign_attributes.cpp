// The attributes a foreign file gives an object, and the name its "Name" attribute gives it.
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part_foreign_attributes.h>

#include <algorithm>

// Writes descriptions and values pairwise as user attributes, ignoring the surplus of the longer
// list. An object without a user name can then take it from a non-empty "Name" string attribute,
// which is read back after the writes so that one just added counts.
Kora::UString PART_foreign_add_attributes(tag_t object, const Kora::Attr::DescVector& descs,
                                          const std::vector<Kora::Attr::Attr>& values, bool name_from_attributes) {
  const size_t n = std::min(descs.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    Kora::Attr::Desc desc = descs[i];
    // The type of the value overrides the one in the description.
    desc.SetType(values[i].GetType());
    Kora::Attr::SetUserAttribute(object, desc, values[i]);
  }
  Kora::OM::Object* named = TAG_ask_pointer_of_tag(object);
  if (name_from_attributes && Kora::OM::UserObjectName::Get(named).empty()) {
    Kora::Attr::Attr name;
    if (Kora::Attr::GetUserAttribute(object, Kora::Attr::Desc(Kora::UString("Name"), Kora::Attr::String), &name) &&
        !name.GetString().empty()) {
      Kora::OM::UserObjectName::Set(named, name.GetString());
    }
  }
  return Kora::OM::UserObjectName::Get(named);
}
