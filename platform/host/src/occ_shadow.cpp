// Shadow parts and their shadow occurrences.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part.h>
#include <kora/part_structure.h>

#include <map>
#include <utility>

namespace Kora {

// Lets one part stand in a tree under a second tag, the shadow part, and makes a shadow occurrence
// for a real occurrence when somebody first asks for it. A shadow part holds the tag of the part
// it shadows; a shadow occurrence holds its shadow part and its real occurrence.
// OCC_ask_shadow_occurrence goes from real to shadow and remembers the pair in Made, while
// OCC_ask_real_occurrence and OCC_ask_shadow_part_of_occurrence go back. Both classes have to be
// registered before an object of either can be created.
OM::AttributeId OCC_shadow_part::partAttId;
OM::ClassIdentifier OCC_shadow_part::ThisClassId = 0;

// Shows one real occurrence in one shadow part. Never filed.
class OCC_shadow_occurrence : public OM::TaggedObject {
 public:
  OCC_shadow_occurrence(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // Without its real occurrence or its shadow part a shadow occurrence means nothing.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_delete_referencer;
  }
  // Both tags are written with OM_set_tag, which links a back reference to the object named; a
  // bare assignment would leave that link out.
  tag_t shadow_part = NULL_TAG;
  tag_t real = NULL_TAG;
  static inline OM::AttributeId shadow_partAttId, realAttId;
  static inline OM::ClassIdentifier ThisClassId = 0;
};

namespace {

const OM::AttributeDescriptor kShadowPartAttributes[] = {
    {&OCC_shadow_part::ThisClassId, &OCC_shadow_part::partAttId, "part", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_shadow_part::part>},
};
const OM::AttributeDescriptor kShadowOccAttributes[] = {
    {&OCC_shadow_occurrence::ThisClassId, &OCC_shadow_occurrence::shadow_partAttId, "shadow_part", nullptr, nullptr, 1,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_shadow_occurrence::shadow_part>},
    {&OCC_shadow_occurrence::ThisClassId, &OCC_shadow_occurrence::realAttId, "real", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OCC_shadow_occurrence::real>},
};

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, int count,
                                   const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size, unsigned flags) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::OCC";
  r.create = create;
  r.size = size;
  return r;
}

// The count has to match the rows of the attribute table: 1 here, 2 for the shadow occurrence
// below.
OM::ClassRegistrant g_shadow_part(Registration("Kora::OCC_shadow_part", &OCC_shadow_part::ThisClassId, 1,
                                               kShadowPartAttributes,
                                               OM::Object::CustomConstructObjectFunction<OCC_shadow_part>,
                                               OM::Object::SizeOfObjectFunction<OCC_shadow_part>, 0));
OM::ClassRegistrant g_shadow_occ(Registration("Kora::OCC_shadow_occurrence", &OCC_shadow_occurrence::ThisClassId, 2,
                                              kShadowOccAttributes,
                                              OM::Object::CustomConstructObjectFunction<OCC_shadow_occurrence>,
                                              OM::Object::SizeOfObjectFunction<OCC_shadow_occurrence>,
                                              OM_CLASS_FLAG_TRANSIENT));

// (shadow part, real occurrence) to the shadow occurrence made for them; checked on use.
std::map<std::pair<tag_t, tag_t>, tag_t>& Made() {
  static std::map<std::pair<tag_t, tag_t>, tag_t> made;
  return made;
}

}  // namespace

}  // namespace Kora

namespace {

// Gives null for a tag of another class, which OCC_is_shadow_part turns into false and ShadowPart
// into an error.
Kora::OCC_shadow_part* FindShadowPart(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::OCC_shadow_part>(tag, Kora::OCC_shadow_part::ThisClassId);
}

Kora::OCC_shadow_part* ShadowPart(tag_t tag) {
  Kora::OCC_shadow_part* shadow = FindShadowPart(tag);
  if (shadow == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OCC_SHADOW_ERR_NOT_SHADOW_PART, "Tag %u is not a shadow part", tag);
  }
  return shadow;
}

Kora::OCC_shadow_occurrence* FindShadowOcc(tag_t tag) {
  return Kora::OM::TagToTypedPointer<Kora::OCC_shadow_occurrence>(tag, Kora::OCC_shadow_occurrence::ThisClassId);
}

}  // namespace

// Every call makes a new shadow part, so one part can have several, each with shadow occurrences
// of its own.
tag_t OCC_create_shadow_part(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  auto* shadow = static_cast<Kora::OCC_shadow_part*>(OM_create_object(Kora::OCC_shadow_part::ThisClassId));
  OM_set_owning_part(shadow, part);
  OM_set_tag(shadow, Kora::OCC_shadow_part::partAttId, part);
  return shadow->askTag();
}

bool OCC_is_shadow_part(tag_t tag) { return FindShadowPart(tag) != nullptr; }

tag_t OCC_ask_shadowed_part(tag_t shadow_part) { return ShadowPart(shadow_part)->part; }

bool OCC_is_shadow_occurrence(tag_t tag) { return FindShadowOcc(tag) != nullptr; }

tag_t OCC_ask_shadow_occurrence(tag_t shadow_part, tag_t occurrence) {
  Kora::OCC_shadow_part* shadow = ShadowPart(shadow_part);
  // A shadow occurrence is refused too, so shadows do not nest. The pointer test comes last and
  // keeps a tag without an object from reaching the owning-part question below.
  if (!OCC_is_occurrence(occurrence) || OCC_is_shadow_occurrence(occurrence) ||
      TAG_ask_pointer_of_tag(occurrence) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not an occurrence", occurrence);
  }
  if (OM_ask_owning_part(OM_ask_object_of_tag(occurrence)) != shadow->part) {
    ERROR_raise(__FILE__, __LINE__, OCC_SHADOW_ERR_FOREIGN_OCCURRENCE,
                "Occurrence %u is not in the tree of part %u shadowed by %u", occurrence, shadow->part, shadow_part);
  }
  const auto key = std::make_pair(shadow_part, occurrence);
  auto it = Kora::Made().find(key);
  if (it != Kora::Made().end()) {
    // A remembered tag counts only while it still names a shadow occurrence of this very pair.
    // Otherwise the code falls through, makes a new one and overwrites the entry.
    const Kora::OCC_shadow_occurrence* made = FindShadowOcc(it->second);
    if (made != nullptr && made->shadow_part == shadow_part && made->real == occurrence) return it->second;
  }
  auto* made = static_cast<Kora::OCC_shadow_occurrence*>(OM_create_object(Kora::OCC_shadow_occurrence::ThisClassId));
  // The owning part of the shadow part is the shadowed part, so the shadow occurrence lands in the
  // same part as its real one.
  OM_set_owning_part(made, OM_ask_owning_part(shadow));
  OM_set_object_owner(made, shadow);
  OM_set_tag(made, Kora::OCC_shadow_occurrence::shadow_partAttId, shadow_part);
  OM_set_tag(made, Kora::OCC_shadow_occurrence::realAttId, occurrence);
  // Real and shadow share one prototype, so a question about the prototype has the same answer
  // through either.
  OCC_set_prototype(made->askTag(), OCC_ask_prototype(occurrence));
  // Remembered last, so that an error in a step above leaves no entry for a half-made occurrence.
  Kora::Made()[key] = made->askTag();
  return made->askTag();
}

// A tag that is not a shadow occurrence comes back unchanged, so callers may pass either sort
// without asking first.
tag_t OCC_ask_real_occurrence(tag_t tag) {
  const Kora::OCC_shadow_occurrence* shadow = FindShadowOcc(tag);
  return shadow != nullptr ? shadow->real : tag;
}

tag_t OCC_ask_shadow_part_of_occurrence(tag_t tag) {
  const Kora::OCC_shadow_occurrence* shadow = FindShadowOcc(tag);
  return shadow != nullptr ? shadow->shadow_part : NULL_TAG;
}
