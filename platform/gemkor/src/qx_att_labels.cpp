// The part-definition and identity labels of transmitted kernel entities: their definitions,
// made on first ask in each session, and their removal.
#include <gemkor/gemkor.h>
#include <gemkor/qx_att_labels.h>

#include <iterator>
#include <vector>

namespace {

// Finds or makes one of two attribute definitions, chosen by number, and deletes attributes of
// that definition from a single entity or a whole part. Kernel codes are not passed on: a failed
// definition gives 0 and a failed deletion counts 0. The deletions ask for the definition in the
// same way, so they may create it before finding nothing to delete.
constexpr const char* kPartDefinitionName = "QX/PART_DEFINITION";
constexpr const char* kIdentityName = "QX/ENTITY_IDENTITY";

int Define(const char* name, int n_owners, const int* owners, int n_fields, const int* fields) {
  int attdef = 0;
  // A failed lookup is treated like a missing name and falls through to creation.
  if (QW_ATTDEF_find(name, &attdef) == 0 && attdef != 0) return attdef;
  QW_ATTDEF_sf_s sf;
  sf.name = name;
  sf.attdef_class = QW_ATTDEF_class_01_c;
  sf.n_owner_types = n_owners;
  sf.owner_types = owners;
  sf.n_fields = n_fields;
  sf.field_types = fields;
  if (QW_ATTDEF_create(&sf, &attdef) != 0) return 0;
  return attdef;
}

}  // namespace

int QX_ATT_ask_attdef(int which) {
  if (which == QX_ATT_part_definition) {
    static const int owners[] = {QW_CLASS_body, QW_CLASS_assembly};
    static const int fields[] = {QW_ATTRIB_field_string_c, QW_ATTRIB_field_string_c, QW_ATTRIB_field_integer_c};
    return Define(kPartDefinitionName, static_cast<int>(std::size(owners)), owners, static_cast<int>(std::size(fields)),
                  fields);
  }
  if (which == QX_ATT_identity) {
    static const int owners[] = {QW_CLASS_body, QW_CLASS_face, QW_CLASS_edge};
    static const int fields[] = {QW_ATTRIB_field_integer_c};
    return Define(kIdentityName, static_cast<int>(std::size(owners)), owners, 1, fields);
  }
  return 0;
}

int QX_ATT_delete(int entity, int which) {
  const int attdef = QX_ATT_ask_attdef(which);
  if (attdef == 0) return 0;
  int attrib = 0;
  if (QW_ENTITY_ask_first_attrib(entity, attdef, &attrib) != 0 || attrib == 0) return 0;
  // Removes only the first attribute of this definition, so the count is 1 or 0.
  return QW_ENTITY_delete(1, &attrib) == 0 ? 1 : 0;
}

int QX_ATT_delete_all(int entity, int which) {
  const int attdef = QX_ATT_ask_attdef(which);
  if (attdef == 0) return 0;
  int n = 0;
  int* attribs = nullptr;
  if (QW_PART_ask_all_attribs(entity, attdef, &n, &attribs) != 0) return 0;
  // Copied so that the kernel's array can be freed before the deletion, whose outcome then needs
  // no clean-up. One call deletes the whole list, so the answer is its full size or 0.
  std::vector<int> all(attribs, attribs + n);
  QW_MEMORY_free(attribs);
  if (all.empty() || QW_ENTITY_delete(static_cast<int>(all.size()), all.data()) != 0) return 0;
  return static_cast<int>(all.size());
}
