// Feature-record references of kernel edges and faces and the labels they name: stored host
// objects, found by kernel tag through a session table; the split lists of labels are session data.
#include <kora/error.h>
#include <kora/frec_refs.h>
#include <kora/om.h>

#include <algorithm>
#include <map>

namespace Kora {

// A feature's label of one edge (kind 1) or face (kind 2) it made.
class FRECREF_label : public OM::StorableObject {
 public:
  FRECREF_label(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  int kind = 0;
  static OM::AttributeId kindAttId;
};
// A reference of a kernel edge or face to a labelled edge or face it came from.
class FRECREF_reference : public OM::StorableObject {
 public:
  FRECREF_reference(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  int kind = 0;
  int kernel_tag = 0;
  tag_t entity = NULL_TAG;
  tag_t label = NULL_TAG;
  static OM::AttributeId kindAttId;
  static OM::AttributeId kernelAttId;
  static OM::AttributeId entityAttId;
  static OM::AttributeId labelAttId;
};

OM::ClassIdentifier FRECREF_labelClassId = 0;
OM::ClassIdentifier FRECREF_referenceClassId = 0;
OM::AttributeId FRECREF_label::kindAttId;
OM::AttributeId FRECREF_reference::kindAttId;
OM::AttributeId FRECREF_reference::kernelAttId;
OM::AttributeId FRECREF_reference::entityAttId;
OM::AttributeId FRECREF_reference::labelAttId;

}  // namespace Kora

namespace {

using Kora::FRECREF_label;
using Kora::FRECREF_reference;

constexpr int kEdge = 1;
constexpr int kFace = 2;

const Kora::OM::AttributeDescriptor kLabelAttributes[] = {
    {&Kora::FRECREF_labelClassId, &FRECREF_label::kindAttId, "kind", nullptr, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, Kora::OM::AccessMember<&FRECREF_label::kind>},
};
const Kora::OM::AttributeDescriptor kReferenceAttributes[] = {
    {&Kora::FRECREF_referenceClassId, &FRECREF_reference::kindAttId, "kind", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&FRECREF_reference::kind>},
    {&Kora::FRECREF_referenceClassId, &FRECREF_reference::kernelAttId, "kernel_tag", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&FRECREF_reference::kernel_tag>},
    {&Kora::FRECREF_referenceClassId, &FRECREF_reference::entityAttId, "entity", nullptr, nullptr, 3, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&FRECREF_reference::entity>},
    {&Kora::FRECREF_referenceClassId, &FRECREF_reference::labelAttId, "label", nullptr, nullptr, 4, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&FRECREF_reference::label>},
};

Kora::OM::ClassRegistration LabelRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::FRECREF_label";
  r.class_id = &Kora::FRECREF_labelClassId;
  r.class_number = 1;
  r.attribute_count = 1;
  r.attributes = kLabelAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::FRECREF";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<FRECREF_label>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<FRECREF_label>;
  return r;
}
Kora::OM::ClassRegistration ReferenceRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::FRECREF_reference";
  r.class_id = &Kora::FRECREF_referenceClassId;
  r.class_number = 2;
  r.attribute_count = 4;
  r.attributes = kReferenceAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::FRECREF";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<FRECREF_reference>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<FRECREF_reference>;
  return r;
}
Kora::OM::ClassRegistrant g_label_registrant(LabelRegistration());
Kora::OM::ClassRegistrant g_reference_registrant(ReferenceRegistration());

// Session tables, per kind: the references of each kernel tag, and the split of each label.
// Entries whose objects died are dropped when met.
struct Tables {
  std::map<int, std::vector<tag_t>> refs_of_kernel;
  std::map<tag_t, std::vector<int>> split_of_label;
};
Tables& TablesOf(int kind) {
  static Tables edges, faces;
  return kind == kEdge ? edges : faces;
}

FRECREF_label* LiveLabel(tag_t label, int kind) {
  Kora::OM::Object* o = label == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(label);
  auto* l = o ? dynamic_cast<FRECREF_label*>(o) : nullptr;
  return l != nullptr && l->kind == kind ? l : nullptr;
}

FRECREF_reference* LiveReference(tag_t ref, int kind) {
  Kora::OM::Object* o = ref == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(ref);
  auto* r = o ? dynamic_cast<FRECREF_reference*>(o) : nullptr;
  return r != nullptr && r->kind == kind ? r : nullptr;
}

tag_t CreateLabel(tag_t part, int kind) {
  auto* label = static_cast<FRECREF_label*>(OM_create_object(Kora::FRECREF_labelClassId));
  if (part != NULL_TAG) OM_set_owning_part(label, part);
  OM_set_int(label, FRECREF_label::kindAttId, kind);
  TablesOf(kind).split_of_label[label->askTag()].clear();  // a tag used again starts afresh
  return label->askTag();
}

void AddSplit(tag_t label, int kind, int kernel_tag) {
  if (LiveLabel(label, kind) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FRECREF_ERR_BAD_LABEL, "Tag %u is no label of this kind", label);
  }
  std::vector<int>& split = TablesOf(kind).split_of_label[label];
  if (std::find(split.begin(), split.end(), kernel_tag) == split.end()) split.push_back(kernel_tag);
}

std::vector<int> SplitOf(tag_t label, int kind) {
  Tables& t = TablesOf(kind);
  auto it = t.split_of_label.find(label);
  if (it == t.split_of_label.end()) return {};
  if (LiveLabel(label, kind) == nullptr) {
    t.split_of_label.erase(it);
    return {};
  }
  return it->second;
}

tag_t CreateReference(int kind, int kernel_tag, tag_t entity, tag_t label) {
  if (kernel_tag == 0) {
    ERROR_raise(__FILE__, __LINE__, FRECREF_ERR_NO_KERNEL_TAG, "A reference needs a kernel tag");
  }
  if (label != NULL_TAG && LiveLabel(label, kind) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, FRECREF_ERR_BAD_LABEL, "Tag %u is no label of this kind", label);
  }
  auto* ref = static_cast<FRECREF_reference*>(OM_create_object(Kora::FRECREF_referenceClassId));
  Kora::OM::Object* owner = entity != NULL_TAG ? TAG_ask_pointer_of_tag(entity) : nullptr;
  if (owner != nullptr) OM_set_owning_part(ref, OM_ask_owning_part(owner));
  OM_set_int(ref, FRECREF_reference::kindAttId, kind);
  OM_set_int(ref, FRECREF_reference::kernelAttId, kernel_tag);
  OM_set_tag(ref, FRECREF_reference::entityAttId, entity);
  OM_set_tag(ref, FRECREF_reference::labelAttId, label);
  std::vector<tag_t>& refs = TablesOf(kind).refs_of_kernel[kernel_tag];
  if (std::find(refs.begin(), refs.end(), ref->askTag()) == refs.end()) refs.push_back(ref->askTag());
  return ref->askTag();
}

std::vector<tag_t> ReferencesOf(int kind, int kernel_tag) {
  Tables& t = TablesOf(kind);
  auto it = t.refs_of_kernel.find(kernel_tag);
  if (it == t.refs_of_kernel.end()) return {};
  std::vector<tag_t>& refs = it->second;
  refs.erase(std::remove_if(refs.begin(), refs.end(),
                            [&](tag_t r) {
                              FRECREF_reference* ref = LiveReference(r, kind);
                              return ref == nullptr || ref->kernel_tag != kernel_tag;
                            }),
             refs.end());
  std::vector<tag_t> out = refs;
  if (refs.empty()) t.refs_of_kernel.erase(it);
  return out;
}

}  // namespace

tag_t EREF_create_edge_label(tag_t part) { return CreateLabel(part, kEdge); }
void EREF_add_split_edge_to_label(tag_t label, int kernel_edge) { AddSplit(label, kEdge, kernel_edge); }
std::vector<int> EREF_ask_split_edges_of_label(tag_t label) { return SplitOf(label, kEdge); }
tag_t EREF_create_eref(int kernel_edge, tag_t edge, tag_t label) {
  return CreateReference(kEdge, kernel_edge, edge, label);
}
std::vector<tag_t> EREF_find_erefs_of_edge(int kernel_edge) { return ReferencesOf(kEdge, kernel_edge); }
tag_t EREF_ask_edge_label_of_eref(tag_t eref) {
  FRECREF_reference* r = LiveReference(eref, kEdge);
  return r ? r->label : NULL_TAG;
}
tag_t EREF_ask_edge_of_eref(tag_t eref) {
  FRECREF_reference* r = LiveReference(eref, kEdge);
  return r ? r->entity : NULL_TAG;
}
int EREF_ask_kernel_edge_of_eref(tag_t eref) {
  FRECREF_reference* r = LiveReference(eref, kEdge);
  return r ? r->kernel_tag : 0;
}

tag_t FREF_create_face_label(tag_t part) { return CreateLabel(part, kFace); }
void FREF_add_split_face_to_label(tag_t label, int kernel_face) { AddSplit(label, kFace, kernel_face); }
std::vector<int> FREF_ask_split_faces_of_label(tag_t label) { return SplitOf(label, kFace); }
tag_t FREF_create_fref(int kernel_face, tag_t face, tag_t label) {
  return CreateReference(kFace, kernel_face, face, label);
}
std::vector<tag_t> FREF_find_frefs_of_face(int kernel_face) { return ReferencesOf(kFace, kernel_face); }
tag_t FREF_ask_face_label_of_fref(tag_t fref) {
  FRECREF_reference* r = LiveReference(fref, kFace);
  return r ? r->label : NULL_TAG;
}
tag_t FREF_ask_face_of_fref(tag_t fref) {
  FRECREF_reference* r = LiveReference(fref, kFace);
  return r ? r->entity : NULL_TAG;
}
int FREF_ask_kernel_face_of_fref(tag_t fref) {
  FRECREF_reference* r = LiveReference(fref, kFace);
  return r ? r->kernel_tag : 0;
}
