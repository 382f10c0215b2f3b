// The concrete interface classes: expression interfaces, geometric interfaces with their related
// expressions, collection interfaces with the subentities they stand for, and their factories.
#include <groups.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_source_states.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <prod_int_objects.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace Kora::ProdInt {

namespace {

// The cast is unchecked, so class_id must be the class identifier of T itself. The factories below
// pair the two by hand.
template <class T>
T* Create(OM::ClassIdentifier class_id) {
  return static_cast<T*>(OM::ObjectFactory::CreateObject(class_id));
}

// Callers take a null result to mean that the tag is not an expression.
EXP_generic* ExpressionOf(tag_t tag) { return OM::TagToTypedPointer<EXP_generic>(tag, EXP_genericClassId); }

bool CheckingOn() { return MACH__checking_level != 0; }

// The curves of a curve feature, else its points.
std::vector<tag_t> CurvesOrPointsOf(tag_t feature) {
  int count = 0;
  tag_t* found = nullptr;
  FREC_collect_all_dcurve(feature, &count, &found);
  // No curves means a point feature. The first array is freed and its pointer reset before the
  // second call reuses both outputs, so the single free at the end never sees the old pointer.
  if (count == 0) {
    SM_free(found);
    found = nullptr;
    SC_CURVE_ask_feature_points(1, &feature, false, false, &count, &found);
  }
  std::vector<tag_t> out(found, found + count);
  SM_free(found);
  return out;
}

// The bodies a feature stands for: the solid bodies among what it refers to; a feature group's are
// those of its members in order, nested groups included.
void CollectBodiesOf(tag_t feature, std::vector<tag_t>* out) {
  // A group adds nothing of its own, only what its members yield. The member array ends with
  // NULL_TAG and is freed here once the recursion is done.
  if (FSET_is_feature_group(feature)) {
    tag_t* members = FSET_ask_group_members(feature);
    for (const tag_t* member = members; *member != NULL_TAG; ++member) CollectBodiesOf(*member, out);
    SM_free(members);
    return;
  }
  for (tag_t object : FREC_ask_bodies(feature)) {
    // One output list is passed through the whole recursion, so a body reached twice is kept once,
    // at its first place. Members yielding 10, 11 and then 11, 12 give 10, 11, 12.
    if (SI::IsEntityValidForGroupBodiesRule(object) && std::find(out->begin(), out->end(), object) == out->end()) {
      out->push_back(object);
    }
  }
}

std::vector<tag_t> BodiesOf(tag_t feature) {
  std::vector<tag_t> out;
  CollectBodiesOf(feature, &out);
  return out;
}

}  // namespace

// ---- Expression interfaces ------------------------------------------------------------------------

ExpInterfaceObject::~ExpInterfaceObject() = default;

UString ExpInterfaceObject::DetermineTypeString() const { return PROD_INT_ask_object_type_string(m_qvTag); }

// ---- Geometric interfaces -------------------------------------------------------------------------

GeomInterfaceObject::~GeomInterfaceObject() = default;

// The published tag is null once its object has been deleted; the type is then an empty text and
// the host is not asked.
UString GeomInterfaceObject::DetermineTypeString() const {
  return m_qvTag == NULL_TAG ? UString() : PROD_INT_ask_object_type_string(m_qvTag);
}

// The cast to the interface comes before the conversion to void*, because a base subobject may lie
// at another address than the object itself. Names not known here go on to the base class, which
// answers for the sketch context.
void* GeomInterfaceObject::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::strcmp(name, "Kora::ExpKf::IExpDeleteClient") == 0) {
    return static_cast<ExpKf::IExpDeleteClient*>(this);
  }
  return InterfaceObject::GetInterfaceByName(name);
}

// Answers for the same interface as the lookup by name; an interface added to one belongs in the
// other too.
void* GeomInterfaceObject::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(ExpKf::IExpDeleteClient)) return static_cast<ExpKf::IExpDeleteClient*>(this);
  return InterfaceObject::GetInterfaceByTypeInfo(type);
}

bool GeomInterfaceObject::HasRelatedExpression(tag_t expression) const {
  for (int i = 0; i < m_relatedExpressions.Length(); ++i) {
    const OM::Object* entry = m_relatedExpressions.Get(i);
    if (entry != nullptr && entry->askTag() == expression) return true;
  }
  return false;
}

// Returns whether anything was appended. Each expression is stored before the next is tested, so
// repeats within the input are dropped as well: with 7 in the list, the input 7, 9, 9 appends a
// single 9 and returns true.
bool GeomInterfaceObject::InsertRelatedExpressions(const std::vector<tag_t>& expressions) {
  bool appended = false;
  for (tag_t tag : expressions) {
    EXP_generic* expression = ExpressionOf(tag);
    if (expression == nullptr) {
      if (CheckingOn()) {
        ERROR_report_assertion(__FILE__, __LINE__, "Input %d should contain expression tags only for now.",
                               static_cast<int>(tag));
        break;
      }
      continue;
    }
    if (HasRelatedExpression(tag)) continue;
    SetNthRelatedExpression(GetRelatedExpressionCount(), expression);
    appended = true;
  }
  return appended;
}

// Appends to the caller's vector without clearing it. Null and non-expression entries are left
// out, so positions in the result need not match positions in the list.
void GeomInterfaceObject::GetRelatedExpressionTags(std::vector<tag_t>& expressions) const {
  for (int i = 0; i < m_relatedExpressions.Length(); ++i) {
    OM::Object* entry = m_relatedExpressions.Get(i);
    if (entry == nullptr) continue;
    if (ExpressionOf(entry->askTag()) == nullptr) {
      if (CheckingOn()) {
        ERROR_report_assertion(__FILE__, __LINE__,
                               "%p Product Interface Relation object tag should be expression only for now.",
                               static_cast<const void*>(entry));
      }
      continue;
    }
    expressions.push_back(entry->askTag());
  }
}

bool GeomInterfaceObject::RemoveRelatedExpression(tag_t expression) {
  bool removed = false;
  // Runs from the end so that a removal shifts only entries already tested. Removing 8 from 5, 8,
  // 8 takes out index 2, then index 1, and leaves 5.
  for (int i = m_relatedExpressions.Length() - 1; i >= 0; --i) {
    const OM::Object* entry = m_relatedExpressions.Get(i);
    if (entry != nullptr && entry->askTag() == expression) {
      m_relatedExpressions.RemoveElements(i, 1);
      removed = true;
    }
  }
  return removed;
}

// Returns the number of slots dropped, null entries included, which can exceed the number of
// expressions.
int GeomInterfaceObject::RemoveAllRelatedExpressions() {
  const int before = m_relatedExpressions.Length();
  if (before > 0) SetRelatedExpressionCount(0);
  return before;
}

EXP_generic* GeomInterfaceObject::GetNthRelatedExpression(int n) const {
  return static_cast<EXP_generic*>(m_relatedExpressions.Get(n));
}

// Keeps null entries, so index i here is index i in the list; callers must test each pointer.
std::vector<EXP_generic*> GeomInterfaceObject::GetRelatedExpressionsRange() const {
  std::vector<EXP_generic*> out;
  for (int i = 0; i < m_relatedExpressions.Length(); ++i) out.push_back(GetNthRelatedExpression(i));
  return out;
}

void GeomInterfaceObject::SetRelatedExpressionCount(int n) { m_relatedExpressions.SetLength(n); }

void GeomInterfaceObject::SetNthRelatedExpression(int n, EXP_generic* expression) {
  const int count = m_relatedExpressions.Length();
  // An index equal to the count appends. With two entries, 0 and 1 replace, 2 grows the list to
  // three, and 3 or a negative index is refused.
  if (n < 0 || n > count) OM::ThrowIndexOutOfRange(n, 0, count);
  if (n == count) m_relatedExpressions.SetLength(count + 1);
  m_relatedExpressions.SetValue(n, expression);
}

// No deletion is blocked on account of this interface; the reference is dropped through
// RemoveExpReference instead.
bool GeomInterfaceObject::AllowExpDelete(EXP_generic*) { return true; }

// The expression must still have its tag here, since the entry is found by tag. The interface is
// logged for update even when the list held no such entry.
void GeomInterfaceObject::RemoveExpReference(EXP_generic* expression) {
  if (expression == nullptr) return;
  RemoveRelatedExpression(expression->askTag());
  UPDATE_log_entity_to_update(askTag());
}

// ---- Collection interfaces -----------------------------------------------------------------------

GeomCollectionInterfaceObject::~GeomCollectionInterfaceObject() = default;

// Returns a copy, so later changes to the list do not reach the caller.
std::vector<tag_t> GeomCollectionInterfaceObject::GetSubentityTagsRange() const {
  const tag_t* data = m_subentityTags.Data();
  return data == nullptr ? std::vector<tag_t>{} : std::vector<tag_t>(data, data + m_subentityTags.Length());
}

void GeomCollectionInterfaceObject::SetNumSubentityTags(int n) {
  // An unchanged length is left alone, except that zero on an allocated list still goes through
  // SetLength.
  if (m_subentityTags.Length() != n || (n == 0 && m_subentityTags.IsAllocated())) m_subentityTags.SetLength(n);
}

void GeomCollectionInterfaceObject::SetNthSubentityTag(int n, tag_t tag) {
  const int count = m_subentityTags.Length();
  if (n < 0 || n > count) OM::ThrowIndexOutOfRange(n, 0, count);
  if (n == count) m_subentityTags.SetLength(count + 1);
  m_subentityTags.SetValue(n, tag);
}

// The subentity list is a snapshot taken at save: it is rebuilt here from the published object,
// and emptied after loading and whenever the published object is set. An interface with no object,
// or with removed status, keeps the list it has.
void GeomCollectionInterfaceObject::DoPreSaveActions() {
  const tag_t published = m_qvTag;
  if (published == NULL_TAG || GetProdIntStatus() == PROD_INT_PIO_REMOVED) return;
  const int type = RM_is_entity(published) ? RM_ask_entity_type(published) : -1;
  // These checks only report; the choice of subentities below does not depend on them. A
  // modeled-away or out-of-date feature may have neither curves nor bodies without a report.
  if (CheckingOn()) {
    if (type != 205 && type != GROUP_ENTITY_TYPE && type != 45) {
      ERROR_report_assertion(__FILE__, __LINE__, "%s",
                             "RM_is_object(m_qvTag) && (RM_ask_entity_type(m_qvTag) == RM_feature_type || "
                             "RM_ask_entity_type(m_qvTag) == RM_group_type || RM_ask_entity_type(m_qvTag) == "
                             "RM_coordinate_system_type)");
    } else if (type == 205) {
      const PROD_INT_status_t status = GetProdIntStatus();
      const bool csys_with_extract = DATUM_CSYS_is_csys_frec(published) && m_extractFeatureTag != NULL_TAG;
      if (status != PROD_INT_MODELED_AWAY && status != PROD_INT_OUT_OF_DATE && !FREC_is_curve_frec(published) &&
          !FREC_ContainAnyBodyFeature(published) && !csys_with_extract) {
        ERROR_report_assertion(__FILE__, __LINE__, "%s",
                               "FREC_is_curve_frec(frec) || FREC_ContainAnyBodyFeature(frec)");
      }
    }
  }
  // A feature with neither curves nor bodies leaves this empty and so empties the stored list,
  // whereas an object that is neither feature nor group returns early and leaves the list as it
  // was.
  std::vector<tag_t> found;
  if (type == 205) {
    if (FREC_is_curve_frec(published)) {
      found = CurvesOrPointsOf(published);
    } else if (FREC_ContainAnyBodyFeature(published)) {
      found = BodiesOf(published);
    }
  } else if (type == GROUP_ENTITY_TYPE) {
    // The set keeps a member reached through several nested groups once. The result is in tag
    // order, not in group order as for a feature group.
    std::set<tag_t> members;
    GROUPAskNestedAndDirectMembersWithFilter(published, SI::IsEntityValidForGroupBodiesRule, members);
    found.assign(members.begin(), members.end());
  } else {
    return;
  }
  // Setting the length first cuts off the tail of a longer old list. Going from five entries to
  // three, the loop then overwrites 0 to 2 and never appends.
  SetNumSubentityTags(static_cast<int>(found.size()));
  for (size_t i = 0; i < found.size(); ++i) SetNthSubentityTag(static_cast<int>(i), found[i]);
}

void GeomCollectionInterfaceObject::DoCmodPostLoadActions() {
  SetNumSubentityTags(0);
  GeomInterfaceObject::DoCmodPostLoadActions();
}

void GeomCollectionInterfaceObject::SetQvTag(tag_t tag) {
  // Emptied before the base class runs, and even when the same tag is set again, a case in which
  // the base may return at once.
  SetNumSubentityTags(0);
  GeomInterfaceObject::SetQvTag(tag);
}

void GeomCollectionInterfaceObject::on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                                                         OM_deleted_ref_action_t* action) {
  GeomInterfaceObject::on_reference_deleted(deleted, attribute, action);
  // The base handler has already settled the published object and the extract; this adds the
  // answer for the subentity list.
  GeomCollectionInterfaceObject::ask_deleted_reference_action(deleted, attribute, action);
}

void GeomCollectionInterfaceObject::ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                                                 OM_deleted_ref_action_t* action) const {
  GeomInterfaceObject::ask_deleted_reference_action(deleted, attribute, action);
  // The class is compared along with the number, because the number alone could match an attribute
  // of another class. A deleted subentity takes its element out of the list, so no null entry
  // stays behind.
  if (attribute.IsBound() && attribute.askClass() == GeomCollectionInterfaceObjectClassId &&
      attribute.askNumber() == m_subentityTagsAttId.askNumber()) {
    *action = OM_deleted_ref_remove_element;
  }
}

// ---- Factories ----------------------------------------------------------------------------------------

namespace {
// InitFromTag stores version 0 and makes no extract feature; the named variant below stores
// version 1 and makes one, a step that can fail.
template <class T>
T* MadeFromTag(OM::ClassIdentifier class_id, tag_t tag) {
  auto* object = Create<T>(class_id);
  object->InitFromTag(tag);
  return object;
}
template <class T>
T* MadeFromTagWithName(OM::ClassIdentifier class_id, tag_t tag, const UString& name, const UString& comments,
                       bool flip) {
  auto* object = Create<T>(class_id);
  try {
    object->InitFromTagWithName(tag, name, comments, flip);
  } catch (...) {
    // A refused interface (its copy could not be made) is not left half made in the part.
    OM_delete_object(object);
    // The caller gets the original exception. The guard in InitFromTagWithName has cleared
    // m_beingMade by the time the object is deleted, as unwinding ends before the handler starts.
    throw;
  }
  return object;
}
}  // namespace

ExpInterfaceObject* ExpInterfaceObjectFactory::FromTag(tag_t tag) {
  return MadeFromTag<ExpInterfaceObject>(ExpInterfaceObjectClassId, tag);
}
ExpInterfaceObject* ExpInterfaceObjectFactory::FromTagWithName(tag_t tag, const UString& name, const UString& comments,
                                                               bool flip) {
  return MadeFromTagWithName<ExpInterfaceObject>(ExpInterfaceObjectClassId, tag, name, comments, flip);
}
GeomInterfaceObject* GeomInterfaceObjectFactory::FromTag(tag_t tag) {
  return MadeFromTag<GeomInterfaceObject>(GeomInterfaceObjectClassId, tag);
}
GeomInterfaceObject* GeomInterfaceObjectFactory::FromTagWithName(tag_t tag, const UString& name,
                                                                 const UString& comments, bool flip) {
  return MadeFromTagWithName<GeomInterfaceObject>(GeomInterfaceObjectClassId, tag, name, comments, flip);
}
GeomCollectionInterfaceObject* GeomCollectionInterfaceObjectFactory::FromTag(tag_t tag) {
  return MadeFromTag<GeomCollectionInterfaceObject>(GeomCollectionInterfaceObjectClassId, tag);
}
GeomCollectionInterfaceObject* GeomCollectionInterfaceObjectFactory::FromTagWithName(tag_t tag, const UString& name,
                                                                                     const UString& comments,
                                                                                     bool flip) {
  return MadeFromTagWithName<GeomCollectionInterfaceObject>(GeomCollectionInterfaceObjectClassId, tag, name, comments,
                                                            flip);
}

}  // namespace Kora::ProdInt
