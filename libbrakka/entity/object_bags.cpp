// Object bags, extract-list elements with their hash set, and the history entity class.
#include <kora/error.h>
#include <kora/om.h>
#include <kora/om_2hash_set.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/xform.h>
#include <object_bag.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kora {

// Registers three classes with the object model and supplies the operations on two of them. The
// registrants carry the addresses of the ids declared here, not their values, so the ids can still
// be zero when the tables below are built. Bag setters go through OM calls that take an attribute
// id, while the getters of plain values read the members directly. Extract-list elements are built
// from a transform and a tag set, then compared and hashed by content, so the hash and the
// comparison have to agree. Deleting an extract-list set deletes its members as well.
OM::ClassIdentifier OBJECT_BAGClassId = 0;
OM::ClassIdentifier EXTRACT_LIST_set_elemClassId = 0;
OM::ClassIdentifier HISTORYClassId = 0;
OM::AttributeId OBJECT_BAG::group_nameAttId, OBJECT_BAG::object_tagsAttId, OBJECT_BAG::group_typeAttId,
    OBJECT_BAG::group_sub_typeAttId, OBJECT_BAG::group_idAttId;
OM::AttributeId EXTRACT_LIST_set_elem::sourcesAttId, EXTRACT_LIST_set_elem::xformAttId;

namespace {

// The cast itself checks nothing. The class is asserted only when the caller asks for it and the
// checking level is above zero.
const EXTRACT_LIST_set_elem* Element(const OM::Object* object, bool check) {
  if (check && MACH__checking_level > 0) OM_assert_ptr_class(object, EXTRACT_LIST_set_elemClassId);
  return static_cast<const EXTRACT_LIST_set_elem*>(object);
}

// Works on a sorted copy so that the order of sources doesn't matter and the element stays
// untouched. Repeats still count: 5, 3, 5 becomes 3, 5, 5 and differs from 3, 5.
std::vector<unsigned> SortedSources(const EXTRACT_LIST_set_elem* e) {
  std::vector<unsigned> s;
  for (int i = 0; i < e->sources.Length(); ++i) s.push_back(static_cast<unsigned>(e->sources.Get(i)));
  std::sort(s.begin(), s.end());
  return s;
}

// Gives 0 for equal and 1 for different, with no notion of less or greater, so it can't serve for
// sorting. The transforms are tested first, which spares building two sorted vectors when they
// already differ.
int Differ(const EXTRACT_LIST_set_elem* x, const EXTRACT_LIST_set_elem* y) {
  if (!XFORM_do_xforms_correspond(x->xform, y->xform)) return 1;
  return SortedSources(x) == SortedSources(y) ? 0 : 1;
}

// The set's four callbacks, in the order the set takes them: an element against a member, a
// member against a member, the hash of an element, the hash of a member.
int CompareElementToMember(const void* key, const OM::Object* member) {
  return Differ(static_cast<const EXTRACT_LIST_set_elem*>(key), Element(member, true));
}
int CompareMembers(const OM::Object* a, const OM::Object* b) { return Differ(Element(a, true), Element(b, true)); }
// The key and member forms share one hash function. If they diverged, a lookup by key would search
// in a different place from where the equal member was filed.
unsigned HashElement(const void* key) { return EXTRACT_hash_list_elem(static_cast<const EXTRACT_LIST_set_elem*>(key)); }
unsigned HashMember(const OM::Object* member) { return EXTRACT_hash_list_elem(Element(member, true)); }

// Descriptors point at this constant, so it needs static storage.
const int64_t kOne = 1;

// The five entries must match the count passed to the bag's registrant. The tag list is the one
// attribute of variable length.
const OM::AttributeDescriptor kBagAttributes[] = {
    {&OBJECT_BAGClassId, &OBJECT_BAG::group_nameAttId, "group_name", nullptr, nullptr, 1001, OM_ATT_STRING,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OBJECT_BAG::group_name>},
    {&OBJECT_BAGClassId, &OBJECT_BAG::object_tagsAttId, "object_tags", nullptr, nullptr, 1002, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&OBJECT_BAG::object_tags>},
    {&OBJECT_BAGClassId, &OBJECT_BAG::group_typeAttId, "group_type", &kOne, nullptr, 1003, OM_ATT_INT, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&OBJECT_BAG::group_type>},
    {&OBJECT_BAGClassId, &OBJECT_BAG::group_sub_typeAttId, "group_sub_type", &kOne, nullptr, 1004, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&OBJECT_BAG::group_sub_type>},
    {&OBJECT_BAGClassId, &OBJECT_BAG::group_idAttId, "group_id", nullptr, nullptr, 1005, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&OBJECT_BAG::group_id>},
};
// Sources are held as integers although they start out as tags, hence the casts where they are
// stored and sorted. The transform stays a tag attribute.
const OM::AttributeDescriptor kElemAttributes[] = {
    {&EXTRACT_LIST_set_elemClassId, &EXTRACT_LIST_set_elem::sourcesAttId, "sources", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&EXTRACT_LIST_set_elem::sources>},
    {&EXTRACT_LIST_set_elemClassId, &EXTRACT_LIST_set_elem::xformAttId, "xform", nullptr, nullptr, 2, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EXTRACT_LIST_set_elem::xform>},
};

const char* const kBagAliases[] = {"OBJECT_BAG", "Kora::OBJECT_BAG"};
const char* const kElemAliases[] = {"EXTRACT_LIST_set_elem", "EXTRACT_LIST", "Kora::EXTRACT_LIST"};
const char* const kHistoryAliases[] = {"HISTORY", "Kora::HISTORY"};

// Fills a registration record field by field. Aliases and attributes are kept as pointers with
// separate counts, so the arrays must outlive the record and the counts must be changed along with
// them.
OM::ClassRegistration Registration(const char* name, int alias_count, const char* const* aliases,
                                   OM::ClassIdentifier* id, const char* super, unsigned number, unsigned flags,
                                   int count, const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size, unsigned checksum) {
  OM::ClassRegistration r;
  r.name = name;
  r.alias_count = alias_count;
  r.aliases = aliases;
  r.class_id = id;
  r.class_number = number;
  r.flags = flags;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = super;
  r.schema_module = "Kora::ES";
  r.create = create;
  r.size = size;
  r.checksum = checksum;
  return r;
}

OM::ClassRegistrant g_bag(Registration("Kora::OBJECT_BAG", 2, kBagAliases, &OBJECT_BAGClassId, "Kora::OM::TaggedObject",
                                       1000, 0, 5, kBagAttributes,
                                       OM::Object::CustomConstructObjectFunction<OBJECT_BAG>,
                                       OM::Object::SizeOfObjectFunction<OBJECT_BAG>, 2115475441u));
// Unlike the other two classes, this one is flagged transient and registered with a checksum of 0.
OM::ClassRegistrant g_elem(Registration("Kora::EXTRACT_LIST_set_elem", 3, kElemAliases, &EXTRACT_LIST_set_elemClassId,
                                        "Kora::OM::Object", 0x80000002u, OM_CLASS_FLAG_TRANSIENT, 2, kElemAttributes,
                                        OM::Object::CustomConstructObjectFunction<EXTRACT_LIST_set_elem>,
                                        OM::Object::SizeOfObjectFunction<EXTRACT_LIST_set_elem>, 0));
OM::ClassRegistrant g_history(Registration("Kora::HISTORY", 2, kHistoryAliases, &HISTORYClassId, "Kora::RM_entity",
                                           1000, 0, 0, nullptr, OM::Object::CustomConstructObjectFunction<HISTORY>,
                                           OM::Object::SizeOfObjectFunction<HISTORY>, 46947589u));

}  // namespace

// ---- Object bags -------------------------------------------------------------------------------

void OBJECT_BAG::setName(const char* name) { OM_set_text(this, group_nameAttId, name); }
const char* OBJECT_BAG::getName() const { return OM_ask_text(this, group_nameAttId); }
int OBJECT_BAG::getObjectCount() const { return object_tags.Length(); }

// Either output pointer may be null, so a caller can ask for just the count or just the tags. The
// array is a fresh SM_alloc copy that the bag doesn't keep, so the caller has to release it. An
// empty bag yields a null array and no allocation.
void OBJECT_BAG::getObjectTags(int* count, tag_t** tags) const {
  const int n = object_tags.Length();
  if (count != nullptr) *count = n;
  if (tags == nullptr) return;
  *tags = nullptr;
  if (n == 0) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(n)));
  std::memcpy(*tags, object_tags.Data(), sizeof(tag_t) * static_cast<size_t>(n));
}

void OBJECT_BAG::removeAllObjectTags() {
  if (object_tags.Length() > 0) OM_vremove_elems(this, object_tagsAttId, 0, object_tags.Length());
}

// Removes every occurrence of the given tags and ignores tags the bag doesn't hold. The loop runs
// over a copy because each removal shortens the live list.
void OBJECT_BAG::removeObjectTags(int count, const tag_t* tags) {
  if (object_tags.Length() == 0 || count <= 0) return;
  const std::vector<tag_t> copy = OM_ask_tags(this, object_tagsAttId);
  int removed = 0;
  for (size_t i = 0; i < copy.size(); ++i) {
    if (std::find(tags, tags + count, copy[i]) != tags + count) {
      // Earlier removals have shifted the live list left by that many places. With 7, 8, 9, 8 and
      // tag 8 to remove, index 1 goes first, then copy index 3 is found at 3 - 1 = 2, leaving 7,
      // 9.
      OM_vremove_elems(this, object_tagsAttId, static_cast<int>(i) - removed, 1);
      ++removed;
    }
  }
}

// Tags the bag held on entry are skipped, and the rest are appended in the order given.
void OBJECT_BAG::addObjectTags(int count, const tag_t* tags) {
  const std::vector<tag_t> before = OM_ask_tags(this, object_tagsAttId);
  for (int i = 0; i < count; ++i) {
    if (std::find(before.begin(), before.end(), tags[i]) == before.end()) {
      // The length is read again on each pass because it is the append position and grows with
      // every tag added.
      OM_set_tags(this, object_tagsAttId, object_tags.Length(), 1, &tags[i]);
    }
  }
}

int OBJECT_BAG::getType() const { return group_type; }
void OBJECT_BAG::setType(int type) { OM_set_int(this, group_typeAttId, type); }
int OBJECT_BAG::getSubType() const { return group_sub_type; }
void OBJECT_BAG::setSubType(int subtype) { OM_set_int(this, group_sub_typeAttId, subtype); }
int OBJECT_BAG::getID() const { return group_id; }
void OBJECT_BAG::setID(int id) { OM_set_int(this, group_idAttId, id); }

// Creation and initialisation are two steps, and the owner is attached in the second, so a bag
// made by CreateObject alone has not been through init_object.
OBJECT_BAG* OBJECT_BAGFactory::object(OM::TaggedObject* owner) {
  auto* bag = static_cast<OBJECT_BAG*>(OM::ObjectFactory::CreateObject(OBJECT_BAGClassId, 1));
  bag->init_object(owner);
  return bag;
}

}  // namespace Kora

using namespace Kora;

// ---- Extract lists ---------------------------------------------------------------------------------

EXTRACT_LIST_set_elem* EXTRACT_create_list_elem(tag_t xform, const OM::Set* sources) {
  auto* e = static_cast<EXTRACT_LIST_set_elem*>(OM_create_object(EXTRACT_LIST_set_elemClassId));
  OM_set_tag(e, EXTRACT_LIST_set_elem::xformAttId, xform);
  int count = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(sources, &count, &tags);
  // The array gets its full length before the loop stores elements by index.
  OM_vset_array_length(e, EXTRACT_LIST_set_elem::sourcesAttId, count, 0);
  for (int i = 0; i < count; ++i) {
    OM_set_int_elem(e, EXTRACT_LIST_set_elem::sourcesAttId, i, static_cast<int>(tags[i]));
  }
  // The flattened array belongs to this function, since the element has taken over the values one
  // by one.
  if (tags != nullptr) SM_free(tags);
  return e;
}

// Adding the sources makes the hash independent of their order, as the comparison is, and unsigned
// wrap-around is harmless. Transforms that correspond must also share an assembly context, or
// equal elements would hash apart.
unsigned EXTRACT_hash_list_elem(const EXTRACT_LIST_set_elem* element) {
  uint32_t sum = 0;
  for (int i = 0; i < element->sources.Length(); ++i) sum += static_cast<uint32_t>(element->sources.Get(i));
  const uint32_t context = XFORM_ask_assy_context_of_xform(element->xform);
  // The two 16-bit parts overlap in bits 8 to 15, which costs some spread but not correctness.
  // Sources 0x10 and 0x20 with context 3 give 0x30 | 0x300 = 0x330 before the final hash.
  return OM_hash_int(static_cast<int>((sum & 0xFFFFu) | ((context & 0xFFFFu) << 8)));
}

OM::HashSet* EXTRACT_create_list_set() {
  // Callback order matters: the key forms and the member forms take different argument types.
  return OM_create_2hash_set(nullptr, 512, CompareElementToMember, CompareMembers, HashElement, HashMember);
}

void EXTRACT_delete_list_set(OM::HashSet* set) {
  int count = 0;
  OM::Object** members = nullptr;
  // The members are listed before the set is emptied, because afterwards the set no longer leads
  // to them. Emptying comes before deletion so that the set never refers to deleted elements,
  // whose contents its callbacks read.
  OM_flatten_set(set, &count, &members);
  OM_delete_all_from_set(set);
  for (int i = 0; i < count; ++i) {
    if (MACH__checking_level > 0) OM_assert_ptr_class(members[i], EXTRACT_LIST_set_elemClassId);
    OM_delete_object(members[i]);
  }
  SM_free(members);
  OM_delete_object(set);
}

// The name must match the one HISTORY is registered under above.
void HISTORY_init_class_mapping() { RM_set_type_class_mapping(74, 0, "Kora::HISTORY"); }
