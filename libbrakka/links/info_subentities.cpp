// Link information utilities: product interfaces of objects, subentities by kind (bodies, faces),
// and the inter-part expressions of parts and of the session.
#include <es_solids.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/group_walks.h>
#include <kora/link_contexts.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <qx_queries.h>

#include <cstring>
#include <set>
#include <vector>

#include "links_info_utils.h"
#include "links_prodint.h"

namespace Kora::Assy::Linkra {

namespace {

// Finds the subentities of an object, tells whether the object or those subentities have product
// interfaces, and gathers expressions that reach into other parts. GetSubentities resolves a tag
// to its underlying object, reads the entity type and passes on to the collector for that kind.
// The collectors append through add_subentities_to_list to one count and SM array that the caller
// owns, so a new query starts them at 0 and null. HasProductInterfaces compares two such
// gatherings, with and without the published subentities. The expression queries use a part's
// expression store instead.
constexpr int kCoordinateSystemType = 45;
constexpr int kSketchType = 134;
constexpr int kSolidType = 70;
constexpr int kSolidBody = 0;
constexpr int kSolidFace = 2;

// Asked anew on each use rather than kept, so services registered later replace the defaults from
// the next call on.
const ProductInterfaceServices& ProdInt() { return GetProductInterfaceServices(); }

// Frees an SM array when the scope ends.
struct SmArray {
  tag_t* tags = nullptr;
  // The queries receive the address of tags and may move the block while growing it; the
  // destructor frees whatever block tags points to last.
  ~SmArray() { SM_free(tags); }
};

// Passes faces_only as true, so a body is counted by its faces and its edges are left out. An
// object of a kind without subentities counts as 0.
int CountSubentities(tag_t object, bool include_product_interfaces) {
  int count = 0;
  SmArray array;
  InfoUtils::GetSubentities(object, false, &count, &array.tags, include_product_interfaces, true);
  return count;
}

// The loaded part the variable's expression takes its value from through the reference its
// right-hand side names (the prototype of an occurrence part); 0 when the store works without
// reference objects, or the variable names no such expression.
tag_t SourcePartOfVariable(const ESS_part* store, tag_t part, const UString& variable) {
  if (store == nullptr || !store->UsesInterpartReferences()) return NULL_TAG;
  // The dynamic_cast of a null pointer gives null, so a variable without an expression and one of
  // another class both end at the null test below.
  const auto* named =
      dynamic_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(EXP_generic_ask_exp_of_var(part, variable.c_str())));
  if (named == nullptr) return NULL_TAG;
  // The right-hand side text of the named expression, not the variable's own name, is the key to
  // the reference in the store.
  const tag_t source_part = EXP_kf_ask_source_part_of_cached_exp(store->AskInterpartReference(named->GetRHS()));
  return OCC_is_occ_part(source_part) ? OCC_ask_part_of_occ_part(source_part) : source_part;
}

// Whether a name of the text is a foreign name or reaches a loaded part through its reference.
bool NamesAnotherPart(const ESS_part* store, tag_t part, const UString& text) {
  // One matching name is enough. The foreign-name test needs just the text, so it comes before the
  // lookup through the store.
  for (const UString& variable : EXP__ask_vars_of_exp_str_tol(store, text)) {
    if (EXP__is_foreign_name(variable.c_str()) || SourcePartOfVariable(store, part, variable) != NULL_TAG) return true;
  }
  return false;
}

}  // namespace

bool InfoUtils::IsProductInterfaceTag(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return false;
  const tag_t part = PART_ask_part_of_object(object);
  // A part without an interface set ends the query here, before its set is searched; with the
  // default services this is the result for every object.
  if (part == NULL_TAG || !ProdInt().PartHasInterfaceSet(part)) return false;
  return ProdInt().InterfaceSetContains(part, object);
}

const char* InfoUtils::HasProductInterfaces(tag_t object) {
  if (object == NULL_TAG) return "No";
  // From here the cheaper answers come first: the object is itself an interface, cannot be one, or
  // has one of its own. The subentities are counted when none of these settles it.
  if (IsProductInterfaceTag(object)) return "Yes";
  if (!ProdInt().CanBeProductInterface(object)) return "No";
  if (ProdInt().GetProductInterfaceOfTag(object, true) != NULL_TAG) return "Yes";
  const int all = CountSubentities(object, true);
  if (all == 0) return "No";
  // For a body with 6 faces, 2 of them published, all is 6 and unpublished is 4, which gives
  // "Partial". With none published both are 6 and the answer is "No"; with all published
  // unpublished is 0 and the answer is "Yes".
  const int unpublished = CountSubentities(object, false);
  if (unpublished == 0) return "Yes";
  return unpublished < all ? "Partial" : "No";
}

// Adds to what count and array already hold and never resets them; on a null argument, an
// unresolved tag or an unhandled type they stay as they were. The caller frees the array with
// SM_free.
void InfoUtils::GetSubentities(tag_t object, bool solid_query, int* count, tag_t** array,
                               bool include_product_interfaces, bool faces_only) {
  if (object == NULL_TAG || count == nullptr || array == nullptr) return;
  const tag_t qv = get_qv_object_tag(object);
  if (qv == NULL_TAG || !RM_is_entity(qv)) return;
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(qv, &type, &subtype);
  if (type == kSolidType && subtype == kSolidBody) {
    get_faces_from_solid_body(qv, solid_query, include_product_interfaces, count, array);
    // The edges go behind the faces in the same array. An edge shared by two faces is not a
    // concern here, since the edges are asked of the body and not face by face.
    if (!faces_only) get_edges_from_solid_body(qv, solid_query, include_product_interfaces, count, array);
  } else if (type == kSolidType && subtype == kSolidFace) {
    // A face yields its edges even when faces_only is set, as that flag applies to bodies alone.
    get_edges_from_face(qv, include_product_interfaces, count, array);
  } else if (type == kCoordinateSystemType) {
    get_components_from_csys(qv, include_product_interfaces, count, array);
  } else if (type == kSketchType) {
    get_expressions_from_sketch(qv, include_product_interfaces, count, array);
    get_members_from_sketch(qv, include_product_interfaces, count, array);
  }
}

tag_t InfoUtils::get_qv_object_tag(tag_t object) {
  if (TAG_ask_pointer_of_tag(object) == nullptr) return NULL_TAG;
  // An interface object stands for another object, and the type tests in GetSubentities must see
  // that one. Other tags pass through unchanged.
  if (ProdInt().IsInterfaceObject(object)) return ProdInt().AskQvTag(object);
  return object;
}

bool InfoUtils::is_not_subentity(tag_t candidate, tag_t object) {
  // The object counts as belonging to itself, so the answer is false here as for a real subentity.
  if (candidate == object) return false;
  int count = 0;
  SmArray array;
  // Published subentities and the edges of a body are included, since leaving either out would
  // report them as foreign to the object.
  GetSubentities(object, false, &count, &array.tags, true, false);
  for (int i = 0; i < count; ++i) {
    if (array.tags[i] == candidate) return false;
  }
  return true;
}

void InfoUtils::add_subentities_to_list(int n, const tag_t* tags, bool include_product_interfaces, int* count,
                                        tag_t** array) {
  if (n < 1 || tags == nullptr || count == nullptr || array == nullptr) return;
  // The host raises when it cannot grow the block and leaves the old one in place, so the caller's
  // array and count stay whole and the out-of-memory error goes on to the caller.
  const size_t entries = static_cast<size_t>(*count) + static_cast<size_t>(n);
  // Room is made for all n tags before the filter runs. With 4 entries held and 3 arriving the
  // block holds 7; if one is filtered out, count ends at 6 and the last slot stays unused, so
  // readers must go by count.
  auto* grown = static_cast<tag_t*>(SM_realloc(*array, sizeof(tag_t) * entries));
  if (grown == nullptr) return;
  *array = grown;
  for (int i = 0; i < n; ++i) {
    // Skipped tags do not advance count, so the kept ones stay contiguous and in the order
    // received.
    if (!include_product_interfaces && ProdInt().GetProductInterfaceOfTag(tags[i], false) != NULL_TAG) continue;
    (*array)[(*count)++] = tags[i];
  }
}

void InfoUtils::get_faces_from_solid_body(tag_t body, bool solid_query, bool include_product_interfaces, int* count,
                                          tag_t** array) {
  int n = 0;
  SmArray faces;
  ES_solid_ask_faces(body, solid_query, &n, &faces.tags);
  add_subentities_to_list(n, faces.tags, include_product_interfaces, count, array);
}

void InfoUtils::get_edges_from_solid_body(tag_t body, bool solid_query, bool include_product_interfaces, int* count,
                                          tag_t** array) {
  int n = 0;
  SmArray edges;
  ES_solid_ask_edges(body, solid_query, &n, &edges.tags);
  add_subentities_to_list(n, edges.tags, include_product_interfaces, count, array);
}

void InfoUtils::get_components_from_csys(tag_t csys, bool include_product_interfaces, int* count, tag_t** array) {
  const tag_t feature = MODL_ask_feature_of_rm_entity(csys);
  if (!DATUM_CSYS_is_csys_frec(feature)) return;
  // Zeroed first, so that a call that fills nothing leaves entry 1 at 0 and nothing is added.
  tag_t components[7] = {};
  DATUM_CSYS__ask_feature_components(feature, components);
  // The first entry is the coordinate system itself; a feature without components has 0 after it.
  if (components[1] != NULL_TAG) add_subentities_to_list(6, components + 1, include_product_interfaces, count, array);
}

void InfoUtils::get_expressions_from_sketch(tag_t sketch, bool include_product_interfaces, int* count,
                                            tag_t** array) {
  int n = 0;
  SmArray expressions;
  SKET_ask_exps_of_sketch(sketch, &n, &expressions.tags);
  add_subentities_to_list(n, expressions.tags, include_product_interfaces, count, array);
}

void InfoUtils::get_members_from_sketch(tag_t sketch, bool include_product_interfaces, int* count, tag_t** array) {
  int n = 0;
  SmArray members;
  SKET_ask_all_members(sketch, &n, &members.tags);
  add_subentities_to_list(n, members.tags, include_product_interfaces, count, array);
}

void InfoUtils::get_edges_from_face(tag_t face, bool include_product_interfaces, int* count, tag_t** array) {
  int n = 0;
  SmArray edges;
  QX_face_ask_edges_sm(face, &n, &edges.tags);
  add_subentities_to_list(n, edges.tags, include_product_interfaces, count, array);
}

// Adds to the set without clearing it, unlike GetIpExpsInSession. Either side being inter-part is
// enough.
void InfoUtils::AskLinkedExps(const ESS_part* store, TagSet& expressions) {
  if (store == nullptr) return;
  for (const std::vector<tag_t>& set : {store->AskExpressions(), store->AskInterpartReferences()}) {
    for (tag_t expression : set) {
      if (EXP_kf_is_rhs_interpart_exp(expression) || EXP_kf_is_lhs_interpart_exp(expression)) {
        expressions.insert(expression);
      }
    }
  }
}

void InfoUtils::GetIpExpsInSession(TagVector& expressions) {
  expressions.clear();
  std::set<tag_t> parts;
  ProdInt().CollectFullyLoadedParts(parts);
  for (tag_t part : parts) {
    const ESS_part* store = EXP__ask_exp_part_of_part(part);
    int count = 0;
    // Declared inside the loop so that each part's array is freed before the next part is asked.
    SmArray visible;
    EXP_generic_ask_visible_exps(part, &count, &visible.tags);
    for (int i = 0; i < count; ++i) {
      const tag_t expression = visible.tags[i];
      // This flag alone does not admit an expression; one of its sides must also name another
      // part, as tested below.
      if (!EXP_kf_is_rhs_interpart_exp(expression)) continue;
      const auto* generic = dynamic_cast<const EXP_generic*>(TAG_ask_pointer_of_tag(expression));
      if (generic == nullptr) continue;
      // The left-hand side is asked only when the right-hand side names no other part.
      if (NamesAnotherPart(store, part, generic->GetRHS()) || NamesAnotherPart(store, part, generic->GetLHS())) {
        expressions.push_back(expression);
      }
    }
  }
}

}  // namespace Kora::Assy::Linkra
