// The part relation of a source part to one part that uses it, with its three link-kind flags, and
// the part relation set of the source part, whose own flags say whether any of its parts uses links
// of each kind.
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>

#include <cstring>

#include "links_info_utils.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kLinkraKey = "LinkraLinksExist";
constexpr const char* kExpressionKey = "ExpressionLinksExist";
constexpr const char* kPmiKey = "PMILinksExist";

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }
bool IsYes(const InfoAttributeSet& set, const char* key) { return std::strcmp(set.GetAttributeValue(key), "Yes") == 0; }

}  // namespace

// ---- Part relation ------------------------------------------------------------------------------

InfoPartRelation::~InfoPartRelation() = default;

const char* InfoPartRelation::GetClassName() { return "InfoPartRelation"; }
bool InfoPartRelation::IsA(const char* class_name) const { return SameClassName(class_name, GetClassName()); }
const char* InfoPartRelation::GetRelationType() const { return "Part Link"; }
void InfoPartRelation::AddTargetReferenceAndAttributes(const FeatureQueryContextPtr&, tag_t target) {
  SetPartTag(target);
}
tag_t InfoPartRelation::GetRelationTag() const { return GetPartTag(); }

void InfoPartRelation::SetHasLinkraGeometryLinks(bool has) { ReplaceAttributeValue(kLinkraKey, YesNo(has)); }
void InfoPartRelation::SetHasExpressionLinks(bool has) { ReplaceAttributeValue(kExpressionKey, YesNo(has)); }
void InfoPartRelation::SetHasPMILinks(bool has) { ReplaceAttributeValue(kPmiKey, YesNo(has)); }
bool InfoPartRelation::HasLinkraGeometryLinks() const { return IsYes(*this, kLinkraKey); }
bool InfoPartRelation::HasExpressionLinks() const { return IsYes(*this, kExpressionKey); }
bool InfoPartRelation::HasPMILinks() const { return IsYes(*this, kPmiKey); }

// ---- Part relation set --------------------------------------------------------------------------

InfoPartRelationSet::~InfoPartRelationSet() = default;

const char* InfoPartRelationSet::GetClassName() { return "InfoPartRelationSet"; }
bool InfoPartRelationSet::IsA(const char* class_name) const { return SameClassName(class_name, GetClassName()); }
const char* InfoPartRelationSet::GetClass() const { return GetClassName(); }
bool InfoPartRelationSet::IsPIO() const { return false; }
tag_t InfoPartRelationSet::GetSourceTag() const { return GetSourcePartTag(); }
char* InfoPartRelationSet::GetPIOHandle() const { return nullptr; }

bool InfoPartRelationSet::IsNewRelationNeeded(tag_t target) const {
  return target == NULL_TAG || FindRelation(target) == nullptr;
}

InfoPartRelation* InfoPartRelationSet::FindPartRelation(const char* part_spec) const {
  if (part_spec == nullptr) return nullptr;
  const tag_t part = PART_ask_part_of_filename_tol(part_spec, false);
  RelationVector::const_iterator it;
  RelationVector::const_iterator end;
  GetRelations(&it, &end);
  for (; it != end; ++it) {
    if (!(*it)->IsA(InfoPartRelation::GetClassName())) continue;
    auto* relation = static_cast<InfoPartRelation*>(*it);
    if (part != NULL_TAG ? relation->GetPartTag() == part : std::strcmp(relation->GetPartSpec(), part_spec) == 0) {
      return relation;
    }
  }
  return nullptr;
}

void InfoPartRelationSet::AddInSessionReference(const char* part_spec) {
  if (part_spec == nullptr || *part_spec == '\0' || FindPartRelation(part_spec) != nullptr) return;
  auto* relation = new InfoPartRelation();
  relation->SetPartSpec(part_spec);
  relation->SetHasLinkraGeometryLinks(false);
  relation->SetHasExpressionLinks(false);
  relation->SetHasPMILinks(false);
  AddRelation(relation);
}

void InfoPartRelationSet::AddInSessionReferences(const FeatureQueryContextPtr& context,
                                                 const Kora::OM::Set* references) {
  if (references == nullptr) return;
  int count = 0;
  tag_t* members = nullptr;
  OM_flatten_tag_set(references, &count, &members);
  for (int i = 0; i < count; ++i) {
    if (members[i] != NULL_TAG) AddRelation(InfoUtils::AllocateRelation(context, members[i]));
  }
  SM_free(members);
}

// The set's flag summarises its parts: it is "Yes" once any part uses links of the kind, and
// "No" only while none does, whatever the order the parts are handled in.
void InfoPartRelationSet::SetKind(const char* part_spec, const char* key, bool has) {
  InfoPartRelation* relation = FindPartRelation(part_spec);
  if (relation == nullptr) return;
  relation->ReplaceAttributeValue(key, YesNo(has));
  bool any = false;
  RelationVector::const_iterator it;
  RelationVector::const_iterator end;
  GetRelations(&it, &end);
  for (; it != end && !any; ++it) {
    if ((*it)->IsA(InfoPartRelation::GetClassName())) any = IsYes(**it, key);
  }
  ReplaceAttributeValue(key, YesNo(any));
}

void InfoPartRelationSet::SetHasLinkraGeometryLinks(const char* part_spec, bool has) {
  SetKind(part_spec, kLinkraKey, has);
}
void InfoPartRelationSet::SetHasExpressionLinks(const char* part_spec, bool has) {
  SetKind(part_spec, kExpressionKey, has);
}
void InfoPartRelationSet::SetHasPMILinks(const char* part_spec, bool has) { SetKind(part_spec, kPmiKey, has); }

bool InfoPartRelationSet::HasLinkraGeometryLinks(const char* part_spec) const {
  const InfoPartRelation* relation = FindPartRelation(part_spec);
  return relation != nullptr && relation->HasLinkraGeometryLinks();
}
bool InfoPartRelationSet::HasExpressionLinks(const char* part_spec) const {
  const InfoPartRelation* relation = FindPartRelation(part_spec);
  return relation != nullptr && relation->HasExpressionLinks();
}
bool InfoPartRelationSet::HasPMILinks(const char* part_spec) const {
  const InfoPartRelation* relation = FindPartRelation(part_spec);
  return relation != nullptr && relation->HasPMILinks();
}
bool InfoPartRelationSet::HasLinkraGeometryLinks() const { return IsYes(*this, kLinkraKey); }
bool InfoPartRelationSet::HasExpressionLinks() const { return IsYes(*this, kExpressionKey); }
bool InfoPartRelationSet::HasPMILinks() const { return IsYes(*this, kPmiKey); }

}  // namespace Kora::Assy::Linkra
