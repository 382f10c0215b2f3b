// The attribute set of the link records and the relation record: attribute texts, load states,
// status tests from the transient flags (with the debug consistency report), status and link-type
// texts and the name of the part at the far end.
#include <kora/annot.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/ip_links.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstring>
#include <string>
#include <vector>

#include "links_records.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kDebugToken = "Interpart_Link_Browser";
constexpr const char* kUnit = "Assy_Linkra_InfoAttributeSet";

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

std::string Translate(const std::string& text) {
  std::vector<char> out(text.size() * 4 + 256);
  nat110(text.c_str(), out.data(), static_cast<int>(out.size()));
  return std::string(out.data());
}

bool DebugChecksOn() { return RDEBUG__enabled && RDEBUG_ask_flag(kDebugToken, 1) == 1; }

bool IsOfExpressionClass(tag_t tag, OM::ClassIdentifier class_id) {
  return tag != NULL_TAG && OM::TagToTypedPointer<EXP_generic>(tag, class_id) != nullptr;
}

Annot::ModuleRoot* PmiModule() { return ANNOT_ask_module_root(); }
bool PmiTracked(tag_t tag) { return PmiModule() != nullptr && PmiModule()->IsPmiLink(tag); }
bool PmiOutOfDate(tag_t tag) { return PmiModule() != nullptr && PmiModule()->IsPmiLinkOutOfDate(tag); }
bool PmiInactive(tag_t tag) { return PmiModule() != nullptr && PmiModule()->IsPmiLinkInactive(tag); }

}  // namespace

// ---- Attribute set ------------------------------------------------------------------------------

InfoAttributeSet::~InfoAttributeSet() = default;

bool InfoAttributeSet::SameClassName(const char* given, const char* own) {
  return given != nullptr && std::strcmp(given, own) == 0;
}

void InfoAttributeSet::AddAttribute(const char* key, const char* value) {
  if (key == nullptr) return;
  m_attributes.insert_or_assign(Text(key), Text(value == nullptr ? "" : value));
}

void InfoAttributeSet::AddAttributes(int count, const char* const* keys, const char* const* values) {
  if (count <= 0 || keys == nullptr || values == nullptr) return;
  for (int i = 0; i < count; ++i) AddAttribute(keys[i], values[i]);
}

void InfoAttributeSet::ReplaceAttributeValue(const char* key, const char* value) { AddAttribute(key, value); }

const char* InfoAttributeSet::GetAttributeValue(const char* key) const {
  if (key == nullptr) return "";
  auto it = m_attributes.find(std::string_view(key));
  return it == m_attributes.end() ? "" : it->second.c_str();
}

bool InfoAttributeSet::HasAttribute(const char* key) const {
  return key != nullptr && m_attributes.find(std::string_view(key)) != m_attributes.end();
}

void InfoAttributeSet::GetAttributeKeys(TextVector& keys) const {
  keys.clear();
  for (const auto& [key, value] : m_attributes) keys.push_back(key);
}

void InfoAttributeSet::GetAttributes(AttributeMap& attributes) const { attributes = m_attributes; }
void InfoAttributeSet::SetAttributes(const AttributeMap& attributes) { m_attributes = attributes; }
int InfoAttributeSet::GetNumberOfAttributes() const { return static_cast<int>(m_attributes.size()); }

char* InfoAttributeSet::GetLastModifiedBy() const { return SM_string_copy(GetAttributeValue("Last_Modified_By")); }
char* InfoAttributeSet::GetModifiedDate() const { return SM_string_copy(GetAttributeValue("Modified_Date")); }

void InfoAttributeSet::SetLoadStatus(tag_t part) {
  if (part == NULL_TAG) {
    m_loadStatus = ASSY_LINKRA_NOT_LOADED;
  } else if (!TAG_ask_tag_loaded(PART_ask_occ_part_of_part(part))) {
    m_loadStatus = ASSY_LINKRA_MINIMALLY_LOADED;
  } else if (PART_partially_loaded(part)) {
    m_loadStatus = ASSY_LINKRA_PARTIALLY_LOADED;
  } else {
    m_loadStatus = ASSY_LINKRA_FULLY_LOADED;
  }
}

void InfoAttributeSet::SetLoadStatus(ASSY_LINKRA_load_status_t status) { m_loadStatus = status; }
ASSY_LINKRA_load_status_t InfoAttributeSet::GetLoadStatus() const { return m_loadStatus; }

const char* InfoAttributeSet::GetLoadStatusString() const {
  switch (m_loadStatus) {
    case ASSY_LINKRA_NOT_LOADED:
      return "Not Loaded";
    case ASSY_LINKRA_PARTIALLY_LOADED:
      return "Partially Loaded";
    case ASSY_LINKRA_FULLY_LOADED:
      return "Fully Loaded";
    case ASSY_LINKRA_MINIMALLY_LOADED: {
      static const UString minimal =
          System::L10N::Localize(kUnit, "InterpartLinkBrowserMinimalLoadStatusName", "Minimally Loaded",
                                 "Modeling: Assemblies->Linkra->Interpart Link Browser...");
      return minimal.c_str();
    }
  }
  return "";
}

void InfoAttributeSet::SetInSessionData(bool in_session) { m_inSessionData = in_session; }
bool InfoAttributeSet::IsInSessionData() const { return m_inSessionData; }
void InfoAttributeSet::MarkAsPublished(bool published) { m_published = published; }
bool InfoAttributeSet::IsPublished() const { return m_published; }

// ---- Expression at the far end ------------------------------------------------------------------

bool IsLinkedExpressionOutOfDate(tag_t expression) {
  if (expression == NULL_TAG || !EXP_is_exp_valid(expression)) return false;
  if (EXP_kf_uses_own_up_to_date_state(expression)) {
    if (PART_partially_loaded(PART_ask_part_of_object(expression))) return false;
    return (EXP_kf_ask_up_to_date_state(expression) & EXP_UP_TO_DATE_OUT_OF_DATE) != 0;
  }
  for (tag_t cached : EXP_kf_ask_cached_exps_of_exp(expression)) {
    if (DUC_is_object_out_of_date(cached)) return true;
    const tag_t source = EXP_kf_ask_source_of_cached_exp(cached);
    if (source == NULL_TAG || !TAG_ask_tag_loaded(source)) return true;
  }
  return false;
}

// ---- Relation -----------------------------------------------------------------------------------

InfoRelation::~InfoRelation() = default;

bool InfoRelation::IsExpression() const { return false; }

bool InfoRelation::IsOverridingExpression() const {
  return IsExpression() && Contains(GetAttributeValue("Description"), "Over-riding Expression");
}

bool InfoRelation::IsLinkraLink() const { return false; }
bool InfoRelation::IsPMI() const { return false; }

void InfoRelation::SetChecksumUsedForQjOutOfDate(bool used) {
  if (m_checksumUsedForQjOutOfDate == 0) {
    m_checksumUsedForQjOutOfDate = used ? 1 : 2;
  } else if (m_checksumUsedForQjOutOfDate == 1 && !used) {
    m_checksumUsedForQjOutOfDate = 2;
  }
}

bool InfoRelation::GetChecksumUsedForQjOutOfDate() const { return m_checksumUsedForQjOutOfDate == 1; }
bool InfoRelation::ReferencesAllProductInterfacesDirectly() const { return m_referencesAllProductInterfacesDirectly; }
void InfoRelation::SetReferencesAllProductInterfacesDirectly(bool all) {
  m_referencesAllProductInterfacesDirectly = all;
}

void InfoRelation::SetPartSpec(const char* spec) {
  if (spec == nullptr && MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "spec != NULL");
  // Without checking a null spec must still not be kept: the record holds an empty text.
  m_partSpec = spec == nullptr ? "" : spec;
  SetLoadStatus(GetPartTag());
}

void InfoRelation::SetPartTag(tag_t object) {
  const bool live = object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr;
  m_partTag = live ? PART_ask_part_of_object(object) : NULL_TAG;
  const char* file = live ? PART_ask_filename_of_tag(object) : nullptr;
  m_partSpec = file == nullptr ? "" : file;
  SetLoadStatus(m_partTag);
}

const char* InfoRelation::GetPartSpec() const { return m_partSpec.c_str(); }

tag_t InfoRelation::GetPartTag() const {
  // A part closed since the relation was made is found again through its spec.
  if (m_partTag != NULL_TAG && PART_is_part(m_partTag)) return m_partTag;
  return IP_ask_part_tag_of_broken_cached_part_spec(m_partSpec.c_str());
}

char* InfoRelation::GetPartName() const {
  std::string name;
  if (IP_ask_broken_cached_part_spec_valid_for_runtime_mode(m_partSpec.c_str())) {
    char* display = PART_name_for_display(1, m_partSpec.c_str());
    if (display != nullptr) name = display;
    SM_free(display);
  } else {
    name = IP_ask_broken_cached_part_spec_file_name(m_partSpec.c_str());
  }
  // Only a trailing extension goes: a name such as "bracket.prt_old" is a name of its own.
  constexpr size_t kExtension = 4;
  if (name.size() >= kExtension && name.compare(name.size() - kExtension, kExtension, ".prt") == 0) {
    name.resize(name.size() - kExtension);
  }
  return SM_string_copy(name.c_str());
}

char* InfoRelation::GetLinkType(bool localize) const {
  std::string type = GetRelationType() == nullptr ? "" : GetRelationType();
  if (localize) type = Translate(type);
  if (IsLinkraLink()) {
    const std::string link_type = GetAttributeValue("Interpart_Link_Type");
    if (link_type != "Unknown") type += " (" + (localize ? Translate(link_type) : link_type) + ")";
  }
  return SM_string_copy_persistent(type.c_str());
}

bool InfoRelation::Flag(uint32_t bit) const {
  return m_transientStatus != ASSY_LINKRA_STATUS_NOT_REPORTED && (m_transientStatus & bit) != 0;
}

void InfoRelation::CheckWords(const char* test, bool flag, const char* key, const char* word, const char* other) const {
  if (!DebugChecksOn()) return;
  const std::string text = GetAttributeValue(key);
  const bool said = !text.empty() && (Contains(text, word) || (other != nullptr && Contains(text, other)));
  if (said != flag) ERROR_lprintf("Mismatch for Is%s.\n", test);
}

bool InfoRelation::ExpressionTagIsExpression() const {
  return IsExpression() && IsOfExpressionClass(GetRelationTag(), EXP_expressionClassId);
}

bool InfoRelation::IsBroken() const {
  const bool answer = Flag(ASSY_LINKRA_STATUS_BROKEN);
  CheckWords("Broken", answer, "Status", "Broken");
  return answer;
}

bool InfoRelation::IsNewlyBroken() const {
  if (!IsBroken()) return false;
  const bool answer = Flag(ASSY_LINKRA_STATUS_NEWLY_BROKEN);
  CheckWords("NewlyBroken", answer, "Status", "Newly");
  return answer;
}

bool InfoRelation::IsFrozen() const {
  const bool answer = Flag(ASSY_LINKRA_STATUS_FROZEN);
  CheckWords("Frozen", answer, IsExpression() ? "Description" : "Status", "Frozen");
  return answer;
}

bool InfoRelation::IsInvalid() const {
  const bool answer = Flag(ASSY_LINKRA_STATUS_INACTIVE);
  CheckWords("Invalid", answer, "Status", "Inactive");
  return answer;
}

bool InfoRelation::IsSuppressed() const {
  if (IsExpression()) return false;
  const bool answer = Flag(ASSY_LINKRA_STATUS_SUPPRESSED);
  CheckWords("Suppressed", answer, "Status", "Suppressed");
  return answer;
}

bool InfoRelation::IsDelayed() const {
  if (IsFrozen()) return false;
  const bool inactive = Flag(ASSY_LINKRA_STATUS_INACTIVE);
  CheckWords("Delayed", inactive, "Status", "Inactive");
  if (inactive) return false;
  const tag_t part = GetPartTag();
  if (part == NULL_TAG || !PART_is_part_fully_loaded(part)) return false;
  if (Flag(ASSY_LINKRA_STATUS_DELAYED)) return true;
  return DUC_are_geometry_and_expressions_delayed(false, part);
}

bool InfoRelation::IsOutOfDate() const {
  if (ExpressionTagIsExpression() && IsLinkedExpressionOutOfDate(GetRelationTag())) return true;
  if (IsPMI() && GetRelationTag() != NULL_TAG) return PmiOutOfDate(GetRelationTag());
  const bool bit = Flag(ASSY_LINKRA_STATUS_OUT_OF_DATE);
  CheckWords("OutOfDate", bit, "Status", "Out of Date", "Out of date");
  if (bit || !RTENV_ask_qkmanager_active()) return bit;
  const tag_t part = GetPartTag();
  if (part != NULL_TAG && !PART_partially_loaded(part) && m_queriedSourcePartLoadStatus == ASSY_LINKRA_FULLY_LOADED) {
    return false;
  }
  return IsOutOfSync();
}

bool InfoRelation::IsUpToDate() const {
  if (ExpressionTagIsExpression()) return !IsLinkedExpressionOutOfDate(GetRelationTag());
  if (IsPMI() && GetRelationTag() != NULL_TAG) return !PmiOutOfDate(GetRelationTag());
  const bool bit = Flag(ASSY_LINKRA_STATUS_UP_TO_DATE);
  CheckWords("UpToDate", bit, "Status", "Up to Date", "Up to date");
  if (!bit || !RTENV_ask_qkmanager_active()) return bit;
  const tag_t part = GetPartTag();
  if (part != NULL_TAG && !PART_partially_loaded(part) && m_queriedSourcePartLoadStatus == ASSY_LINKRA_FULLY_LOADED) {
    return true;
  }
  return !IsOutOfSync();
}

bool InfoRelation::IsUpToDateReportedAsUnknown() const {
  if (RTENV_ask_qkmanager_active()) return false;
  if (IsExpression()) {
    const tag_t tag = GetRelationTag();
    return IsOfExpressionClass(tag, EXP_genericClassId) && EXP_kf_has_unloaded_ipe_parents(tag);
  }
  const bool answer = Flag(ASSY_LINKRA_STATUS_UNKNOWN);
  CheckWords("UpToDateReportedAsUnknown", answer, "Status", "Unknown");
  return answer;
}

char* InfoRelation::GetRelationStatus(bool localize) const {
  std::string status = GetAttributeValue("Status");
  if (status.empty() && IsFrozen()) status = "Frozen";
  bool translated = false;
  if (IsPMI()) {
    const tag_t tag = GetRelationTag();
    if (tag != NULL_TAG && PmiTracked(tag)) {
      const bool out_of_date = PmiOutOfDate(tag);
      if (PmiInactive(tag)) {
        status = "Inactive";
      } else if (IsDelayed()) {
        status = out_of_date ? "Out of Date, Delayed" : "Up to Date, Delayed";
      } else {
        status = out_of_date ? "Out of Date" : "Up to Date";
      }
    } else {
      status.clear();
    }
  } else {
    if (!(IsNewlyBroken() || IsBroken() || IsFrozen() || IsSuppressed() || IsInvalid())) {
      std::string built = Contains(status, "Vaultara") ? "Vaultara, " : "";
      bool broken = false;
      if (ExpressionTagIsExpression()) {
        const tag_t tag = GetRelationTag();
        if (EXP_kf_ask_interpart_parents(tag).empty() &&
            (EXP_kf_ask_up_to_date_state(tag) & EXP_UP_TO_DATE_IPE_BROKEN) != 0) {
          built += "Broken";
          broken = true;
        }
      }
      if (IsUpToDateReportedAsUnknown()) {
        built += "Unknown";
      } else {
        if (broken) built += ", ";
        built += IsOutOfDate() ? "Out of Date" : "Up to Date";
      }
      if (IsDelayed()) built += ", Delayed";
      status = built;
    }
    const size_t delayed = status.find(", Delayed");
    if (localize && delayed != std::string::npos) {
      status = Translate(status.substr(0, delayed));
      if (!Contains(status, "Inactive")) status += ", " + Translate("Delayed");
      translated = true;
    }
  }
  if (status.empty()) return SM_string_copy("");
  if (localize && !translated) status = Translate(status);
  return SM_string_copy(status.c_str());
}

void InfoRelation::SetTransientStatus(uint32_t status) { m_transientStatus = status; }
uint32_t InfoRelation::GetTransientStatus() const { return m_transientStatus; }
void InfoRelation::SetOutOfSync(bool out_of_sync) { m_outOfSync = out_of_sync; }
bool InfoRelation::IsOutOfSync() const { return m_outOfSync; }

void InfoRelation::SetQueriedSourcePartLoadStatus(ASSY_LINKRA_load_status_t status) {
  if (m_queriedSourcePartLoadStatus == ASSY_LINKRA_FULLY_LOADED) {
    m_queriedSourcePartLoadStatus = status;
  } else if (m_queriedSourcePartLoadStatus == ASSY_LINKRA_PARTIALLY_LOADED && status == ASSY_LINKRA_NOT_LOADED) {
    m_queriedSourcePartLoadStatus = status;
  }
}

ASSY_LINKRA_load_status_t InfoRelation::AskQueriedSourcePartsLoadStatus() const {
  return m_queriedSourcePartLoadStatus;
}

}  // namespace Kora::Assy::Linkra
