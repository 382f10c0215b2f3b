// The part-entity relation: one object of another part that uses a source, named by its handle and
// tag, with its relation type and the attributes taken from the session or from data management.
#include <kora/annot.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_relations.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

// The positions matter: the type tests and TypeOfCategory pick their names by index, so a new name
// belongs at the end.
constexpr const char* kTypes[] = {"Unknown", "Linkra Link", "Inter-Part Expression", "Mating Constraint", "Feature",
                                  "PMI",     "Source PMI"};
// Bounds the search in SetRelationType and must equal the number of names above.
constexpr int kTypeCount = 7;
// The leading blank and the open bracket belong to the marker, so the name of the timestamp
// feature starts directly behind it.
constexpr const char* kAtTimeStamp = " At TimeStamp(";
constexpr const char* kLastModifiedBy = " Last Modified By(";

// A category without a type name gives null, which SetRelationType stores as "Unknown".
const char* TypeOfCategory(QKMGR_efm_eng_feature_category_e category) {
  switch (category) {
    case QKMGR_EFM_LINKRA_LINK:
      return kTypes[1];
    case QKMGR_EFM_INTERPART_EXPRESSION:
      return kTypes[2];
    case QKMGR_EFM_MATING_CONSTRAINT:
      return kTypes[3];
    case QKMGR_EFM_PMI:
      return kTypes[5];
    default:
      return nullptr;
  }
}

}  // namespace

InfoPartEntityRelation::~InfoPartEntityRelation() = default;

const char* InfoPartEntityRelation::GetClassName() { return "InfoPartEntityRelation"; }
bool InfoPartEntityRelation::IsA(const char* class_name) const { return SameClassName(class_name, GetClassName()); }
const char* InfoPartEntityRelation::GetRelationType() const { return m_relationType.c_str(); }
tag_t InfoPartEntityRelation::GetRelationTag() const { return GetPartEntityTag(); }
// The tests below compare the stored text with the type list, so a relation whose type is outside
// the list answers false to all of them.
bool InfoPartEntityRelation::IsExpression() const { return m_relationType == kTypes[2]; }
bool InfoPartEntityRelation::IsLinkraLink() const { return m_relationType == kTypes[1]; }
bool InfoPartEntityRelation::IsPMI() const { return m_relationType == kTypes[5]; }
bool InfoPartEntityRelation::IsConstraint() const { return m_relationType == kTypes[3]; }
bool InfoPartEntityRelation::IsSourcePMI() const { return m_relationType == kTypes[6]; }

void InfoPartEntityRelation::SetPartEntitySpec(const char* handle) {
  // Null is stored as empty text, which GetPartEntityTag reads as having no handle.
  m_partEntitySpec = handle == nullptr ? "" : handle;
}
const char* InfoPartEntityRelation::GetPartEntitySpec() const { return m_partEntitySpec.c_str(); }

// Sets tag and handle together so that both name the same object. The handle is copied into the
// member, so the allocated text can be freed at once.
void InfoPartEntityRelation::SetPartEntityTag(tag_t object) {
  m_partEntityTag = object;
  char* handle = InfoUtils::GetObjectHandle(object);
  SetPartEntitySpec(handle);
  SM_free(handle);
}

// A stored tag wins. Otherwise the handle is resolved in the part, which needs a part tag; the
// result is not kept, so each call resolves it again.
tag_t InfoPartEntityRelation::GetPartEntityTag() const {
  if (m_partEntityTag != NULL_TAG) return m_partEntityTag;
  if (GetPartTag() != NULL_TAG && !m_partEntitySpec.empty()) {
    return InfoUtils::AskTagOfHandle(GetPartSpec(), m_partEntitySpec.c_str());
  }
  return NULL_TAG;
}

void InfoPartEntityRelation::SetRelationType(const char* type) {
  if (type == nullptr) {
    if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "type != NULL");
    // Without checking the relation must still name a type of the list.
    m_relationType = kTypes[0];
    return;
  }
  int ndx = 0;
  while (ndx < kTypeCount && std::strcmp(kTypes[ndx], type) != 0) ++ndx;
  // An index of 7 means that no name matched. This is reported only with checking on, and the
  // given type is stored in either case.
  if (!(ndx < kTypeCount) && MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "ndx < 7");
  m_relationType = type;
}

void InfoPartEntityRelation::SetRelationType(QKMGR_efm_eng_feature_category_e category) {
  SetRelationType(TypeOfCategory(category));
}

void InfoPartEntityRelation::AddTargetReference(tag_t target) {
  SetPartEntityTag(target);
  SetPartTag(target);
  // A null target clears the entity but leaves the relation type as it was.
  if (target == NULL_TAG) return;
  ClassificationCallback classify = QueryRelations::GetClassificationCallback();
  const char* type = classify != nullptr ? classify(target) : nullptr;
  // Both a missing callback and a callback without an answer lead to "Unknown", so null does not
  // reach SetRelationType from here.
  SetRelationType(type != nullptr ? type : kTypes[0]);
}

// The handle is fetched only to see whether there is one. A target without it leaves the relation
// untouched, with neither tag nor attributes set.
void InfoPartEntityRelation::AddTargetReferenceAndAttributes(const FeatureQueryContextPtr& context, tag_t target) {
  char* handle = InfoUtils::GetObjectHandle(target);
  const bool has_handle = handle != nullptr;
  SM_free(handle);
  if (!has_handle) return;
  AddTargetReference(target);
  AddTargetAttributes(context, TAG_ask_pointer_of_tag(target));
}

// Attributes come from one of three places: the cache of a broken link, the values for a list of
// titles supplied by data management, or the default set of the session. The kind of object and
// the load state of its part decide which.
void InfoPartEntityRelation::AddTargetAttributes(const FeatureQueryContextPtr& context,
                                                 const Kora::OM::Object* target) {
  if (target == nullptr) return;
  const ProductInterfaceServices& prodint = GetProductInterfaceServices();
  const tag_t tag = target->askTag();
  const bool expression = target->IsOfClass(EXP_genericClassId);
  const bool feature = target->IsOfClass(FREC_featureClassId);
  const bool linkable = Kora::Annot::Link::DoesObjectSupportLinking(tag);

  if (feature) {
    const int link_status = IP_ask_status_of_tag(tag);
    // A broken link shows what was cached, joined by five values asked live. If nothing was
    // cached, it goes on to the general path below like an unbroken one.
    if (link_status == IP_LINK_STATUS_BROKEN || link_status == IP_LINK_STATUS_NEWLY_BROKEN) {
      IP_cached_attribute_s* cached = nullptr;
      const int n = IP_ask_cached_attributes(tag, &cached);
      if (cached != nullptr) {
        for (int i = 0; i < n; ++i) AddAttribute(cached[i].title, cached[i].value);
        // The entries have been handed to AddAttribute by now, and nothing below reads the array
        // again.
        IP_free_cached_attributes(n, cached);
        static const char* const kLive[] = {"Status", "Name", "Last_Modified_By", "Modified_Date", "Type"};
        AttributeArrays live;  // the titles are the constants above
        live.count = 5;
        SetTransientStatus(prodint.AskLinkedFeatureAttributes(tag, 5, kLive, &live.values));
        if (live.values != nullptr) {
          for (int i = 0; i < 5; ++i) AddAttribute(kLive[i], live.values[i]);
        }
        // Returning here keeps the general path from adding a second set of attributes.
        return;
      }
    }
  }

  AttributeArrays pairs;
  // Stays true unless a usable list of titles is obtained below, so a failed request falls back to
  // the session's default set.
  bool from_host = true;
  if (RTENV_ask_qkmanager_active()) {
    if (!expression && !feature && !linkable) return;
    const tag_t part = PART_ask_part_of_object(tag);
    // For a fully loaded part no titles are requested and the session supplies the attributes.
    if (part == NULL_TAG || !PART_is_part_fully_loaded(part)) {
      // An object can be both a feature and linkable. It is then asked for under the PMI category,
      // because linkable is tested before the link category is assumed.
      const QKMGR_efm_eng_feature_category_e category =
          expression ? QKMGR_EFM_INTERPART_EXPRESSION : (linkable ? QKMGR_EFM_PMI : QKMGR_EFM_LINKRA_LINK);
      int count = 0;
      char** titles = nullptr;
      const int status = InfoUtils::AskQjFeatureAttributeNames(context, category, &count, &titles);
      if (status != QKMGR_ERR_NO_ATTRIBUTE_NAMES && count > 0 && titles != nullptr) {
        from_host = false;
        pairs.count = count;
        // The titles now belong to pairs and are not freed here, in contrast to the branch that
        // rejects them.
        pairs.titles = titles;
        if (expression) {
          prodint.FillExpressionAttributeValues(tag, count, titles, &pairs.values);
        } else if (feature) {
          SetTransientStatus(prodint.AskLinkedFeatureAttributes(tag, count, titles, &pairs.values));
        } else {
          // No values are asked for these objects. Empty texts are allocated instead, so that
          // titles and values stay equal in number.
          pairs.values = static_cast<char**>(SM_alloc(sizeof(char*) * static_cast<size_t>(count)));
          for (int i = 0; i < count; ++i) pairs.values[i] = SM_string_copy("");
        }
      } else {
        // Rejected titles are freed one by one and then as an array. The loop condition also
        // covers a count given without an array.
        for (int i = 0; i < count && titles != nullptr; ++i) SM_free(titles[i]);
        SM_free(titles);
      }
    }
  }
  if (from_host) {
    if (expression) {
      prodint.AskExpressionOutOfBoxAttributes(tag, &pairs.count, &pairs.titles, &pairs.values);
    } else if (feature && !linkable) {
      SetTransientStatus(prodint.AskLinkedFeatureOutOfBoxAttributes(tag, &pairs.count, &pairs.titles, &pairs.values));
    }
  }
  pairs.AddTo(*this);
}

// Builds the relation from a part spec and a handle alone, without a tag. If either is null,
// nothing is changed.
void InfoPartEntityRelation::AddTargetSpecsAndAttributes(const FeatureQueryContextPtr& context, const char* part_spec,
                                                         const char* handle,
                                                         QKMGR_efm_eng_feature_category_e category) {
  if (part_spec == nullptr || handle == nullptr) return;
  MarkAsPublished(true);
  SetPartSpec(part_spec);
  SetPartEntitySpec(handle);
  SetRelationType(category);
  InfoUtils::AddVaultaraAttributesToSet(context, part_spec, handle, category, this);
  const std::string status = GetAttributeValue("Status");
  // The source is put in front of a status already present, separated by a comma, and stands alone
  // when there is none. The status is read after the attributes were added, since they may supply
  // it. The joined text lives until the call ends.
  ReplaceAttributeValue("Status", status.empty() ? "Vaultara" : ("Vaultara, " + status).c_str());
}

// Expressions count as position independent without a look at their attributes. For other
// relations both spellings of the link type are accepted.
bool InfoPartEntityRelation::IsPositionIndependent() const {
  if (IsExpression()) return true;
  const std::string type = GetAttributeValue("Interpart_Link_Type");
  return type == "Position Independent" || type == "Position independent";
}

// Only links can have a timestamp. An empty description leaves the question open, and callers must
// not read that as a no.
AtTimeStamp_t InfoPartEntityRelation::HasAtTimestamp() const {
  if (!IsLinkraLink()) return AT_TIMESTAMP_NO;
  const std::string description = GetAttributeValue("Description");
  if (description.empty()) return AT_TIMESTAMP_UNDETERMINED;
  return description.find(kAtTimeStamp) != std::string::npos ? AT_TIMESTAMP_YES : AT_TIMESTAMP_NO;
}

// From "Body At TimeStamp(Block(2))" the marker is found at 4 and is 14 long, so the name starts
// at 18. The last bracket is at 26, which gives "Block(2)". The search for it runs from the end
// because the name can contain brackets itself.
char* InfoPartEntityRelation::GetAtTimestampFeature() const {
  if (HasAtTimestamp() != AT_TIMESTAMP_YES) return SM_string_copy("");
  const std::string description = GetAttributeValue("Description");
  const size_t start = description.find(kAtTimeStamp) + std::strlen(kAtTimeStamp);
  const size_t close = description.rfind(')');
  // Without a closing bracket behind the marker, the rest of the description is taken.
  const size_t end = (close == std::string::npos || close < start) ? description.size() : close;
  return SM_string_copy(description.substr(start, end - start).c_str());
}

const char* InfoPartEntityRelation::GetContextAssemblyName() const { return GetAttributeValue("Assembly_Context"); }
const char* InfoPartEntityRelation::GetArrangementName() const { return GetAttributeValue("Arrangement"); }

// Assembly "frame" with arrangement "Open" gives "frame (Open)"; without an arrangement it is
// "frame". A missing assembly gives a single blank, and an arrangement is then not shown.
char* InfoPartEntityRelation::GetContextAssemblyAndArrangementNames() const {
  const std::string assembly = GetContextAssemblyName();
  if (assembly.empty()) return SM_string_copy(" ");
  const std::string arrangement = GetArrangementName();
  const std::string text = arrangement.empty() ? assembly : assembly + " (" + arrangement + ")";
  return SM_string_copy(text.c_str());
}

char* InfoPartEntityRelation::GetFormula() const { return SM_string_copy(GetAttributeValue("Formula")); }
char* InfoPartEntityRelation::GetValue() const { return SM_string_copy(GetAttributeValue("Value")); }

char* InfoPartEntityRelation::GetPartEntityName() const {
  const std::string name = GetAttributeValue("Name");
  // An expression stops here even without a name, so the type text below is used only for other
  // relations.
  if (!name.empty() || IsExpression()) return SM_string_copy(name.c_str());
  std::string type = GetAttributeValue("Type");
  const size_t cut = type.find(kLastModifiedBy);
  // Cuts the type off before the note on its last change: "Body Last Modified By(x)" becomes
  // "Body", and two double quotes are then added where a custom name would stand.
  if (cut != std::string::npos) type.resize(cut);
  if (type.empty()) return SM_string_copy("");
  return SM_string_copy((type + "\"\"").c_str());
}

// Reads entries of the form part::object, separated by a comma and a blank. "P1::A, P2::B" gives
// "A" and "B": the first object runs from 4 to 5, the search resumes at 7, and the second starts
// at 11. Repeated objects are kept.
void InfoPartEntityRelation::AskDisplayedSourceObjectNames(TextVector& names) const {
  names.clear();
  const std::string entities = GetAttributeValue("Referenced_Entities");
  size_t pos = 0;
  while (true) {
    const size_t colons = entities.find("::", pos);
    // Colons at the very end have no object behind them and end the search.
    if (colons == std::string::npos || colons + 2 >= entities.size()) break;
    const size_t start = colons + 2;
    const size_t next = entities.find(", ", start);
    const size_t end = next == std::string::npos ? entities.size() : next;
    // An entry with nothing after its colons is passed over and the search goes on.
    if (end > start) names.emplace_back(entities.substr(start, end - start).c_str());
    if (next == std::string::npos) break;
    pos = next + 2;
  }
}

// Parts keep the order of their first mention: "P1::A, P2::B, P1::C" gives "P1" and "P2".
void InfoPartEntityRelation::AskDisplayedSourcePartNames(TextVector& names) const {
  names.clear();
  const std::string entities = GetAttributeValue("Referenced_Entities");
  if (entities.empty()) return;
  // Repeated parts are listed once. Names are compared whole: a part whose name lies inside
  // another's ("P1" after "P10") is a part of its own.
  std::vector<std::string> seen;
  size_t pos = 0;
  while (pos <= entities.size()) {
    const size_t next = entities.find(", ", pos);
    const size_t end = next == std::string::npos ? entities.size() : next;
    const std::string item = entities.substr(pos, end - pos);
    const size_t colons = item.find("::");
    // An entry without colons is taken whole as a part name, whereas AskDisplayedSourceObjectNames
    // finds no object in it.
    const std::string part = colons == std::string::npos ? item : item.substr(0, colons);
    if (std::find(seen.begin(), seen.end(), part) == seen.end()) {
      names.emplace_back(part.c_str());
      seen.push_back(part);
    }
    if (next == std::string::npos) break;
    pos = next + 2;
  }
}

}  // namespace Kora::Assy::Linkra
