// Steps shared by the part-level originator and reference queries: cached link texts of a linked
// object, the find-or-add rule of part relation sets, the parts data management relates to a part,
// and the source parts of the foreign names of an inter-part expression.
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/exp_interpart.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>

#include <cstring>

#include "links_query_utils.h"
#include "links_relation_records.h"
#include "query_part_links.h"

namespace Kora::Assy::Linkra::PartLinks {

namespace {

// Both texts given and equal; a name that cannot be derived matches nothing.
bool SameGivenText(const OwnedText& a, const OwnedText& b) {
  return a.Given() && b.Given() && std::strcmp(a.get(), b.get()) == 0;
}

}  // namespace

bool IsLoadedPart(tag_t part) { return part != NULL_TAG && PART_is_part(part); }

void ReadCachedLinkTexts(tag_t object, bool with_parent_parts, CachedLinkTexts& texts) {
  int count = 0;
  Kora::IP_cached_attribute_set** entries = nullptr;
  IP_ask_cached_attributes(object, &count, &entries, nullptr);
  for (int i = 0; i < count; ++i) {
    const Kora::IP_cached_attribute_set* entry = entries[i];
    if (entry == nullptr) continue;
    std::string handle;
    std::string part_spec;
    std::string parent_part;
    bool has_part_spec = false;
    int matches = 0;
    const int names = entry->m_names.Length();
    for (int n = 0; n < names && matches < 3; ++n) {
      const char* name = entry->m_names.GetChars(n);
      if (name == nullptr) continue;
      const char* value = n < entry->m_values.Length() ? entry->m_values.GetChars(n) : nullptr;
      const std::string text = value == nullptr ? "" : value;
      if (std::strcmp(name, "Handle") == 0) {
        handle = text;
        ++matches;
      } else if (std::strcmp(name, "LK_Part_Spec") == 0) {
        part_spec = text;
        has_part_spec = true;
        ++matches;
      } else if (std::strcmp(name, "Parent_Part") == 0) {
        parent_part = text;
        ++matches;
      }
    }
    if (!has_part_spec) continue;
    texts.part_specs.push_back(part_spec);
    texts.handles.push_back(handle);
    if (with_parent_parts) texts.parent_parts.push_back(parent_part);
  }
  SM_free(entries);
}

InfoPartRelationSet* FindOrAddPartRelationSet(const UString& name, QueryRelations::SetVector& sets, bool name_mode) {
  const char* file_name = name.c_str();
  const tag_t part = PART_ask_part_of_filename_tol(file_name, false);
  const int kind = name_mode ? 4 : 6;
  const bool managed = RTENV_ask_qkmanager_active();
  for (InfoRelationSet* candidate : sets) {
    if (candidate == nullptr || !candidate->IsA(InfoPartRelationSet::GetClassName())) continue;
    auto* set = static_cast<InfoPartRelationSet*>(candidate);
    if (part != NULL_TAG) {
      if (set->GetSourcePartTag() == part) return set;
      continue;
    }
    const char* spec = set->GetSourcePartSpec();
    bool matched = SameGivenText(OwnedText(PART_name_for_display(kind, spec)),
                                 OwnedText(PART_name_for_display(kind, file_name)));
    if (!matched && managed) {
      matched = SameGivenText(OwnedText(QKMGR__generate_leaf_name(spec)), OwnedText(QKMGR__generate_leaf_name(file_name)));
    }
    if (matched) {
      set->SetSourcePartSpec(file_name);
      return set;
    }
  }
  auto* set = new InfoPartRelationSet();
  set->SetSourcePartSpec(file_name);
  sets.push_back(set);
  return set;
}

void MergeKind(InfoPartRelationSet& set, const char* spec, bool has,
               bool (InfoPartRelationSet::*ask)(const char*) const,
               void (InfoPartRelationSet::*set_kind)(const char*, bool)) {
  (set.*set_kind)(spec, has || (set.*ask)(spec));
}

void AddVaultaraRelatedParts(const QueryRelations::Context& context, const char* spec, int relation_type,
                             const std::function<InfoPartRelationSet*(const UString& name)>& set_of_name,
                             const char* recorded_spec) {
  if (!RTENV_ask_qkmanager_active()) return;
  QueryStringList names;
  QueryBoolList geometry;
  QueryBoolList expression;
  QueryUtils::GetUniqueRelatedPartNamesForPartFromVaultara(
      context, spec, static_cast<ASSY_LINKRAQUERYUTILS_relation_type_t>(relation_type), names, geometry, expression);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const UString name(names[i].c_str());
    // In the source direction the name is the source part; in the other the referencing part.
    const char* referencing = recorded_spec != nullptr ? recorded_spec : name.c_str();
    InfoPartRelationSet* set = set_of_name(name);
    set->AddInSessionReference(referencing);
    const bool has_expression = i < expression.size() && expression[i];
    const bool has_geometry = i < geometry.size() && geometry[i];
    MergeKind(*set, referencing, has_expression, &InfoPartRelationSet::HasExpressionLinks,
              &InfoPartRelationSet::SetHasExpressionLinks);
    MergeKind(*set, referencing, has_geometry, &InfoPartRelationSet::HasLinkraGeometryLinks,
              &InfoPartRelationSet::SetHasLinkraGeometryLinks);
  }
}

void VisitForeignNames(tag_t expression, const std::function<void(const UString& part_name, tag_t source)>& visit) {
  const Kora::OM::Object* object = expression == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(expression);
  if (object == nullptr || !object->IsOfClass(Kora::EXP_genericClassId)) return;
  const auto* generic = static_cast<const Kora::EXP_generic*>(object);
  const Kora::ESS_part* store = EXP__ask_exp_part_of_part(PART_ask_part_of_object(expression));
  // Both passes are made: the right-hand side's names, then the left-hand side as one name.
  std::vector<UString> names = EXP__ask_vars_of_exp_str_tol(store, generic->GetRHS());
  if (const UString lhs = generic->GetLHS(); !lhs.empty()) names.push_back(lhs);
  for (const UString& name : names) {
    if (!EXP__is_foreign_name(name.c_str())) continue;
    UString part_name;
    tag_t source = NULL_TAG;
    if (store != nullptr && store->UsesInterpartReferences()) {
      if (store->AskInterpartReference(name) != NULL_TAG) {
        const char* reported = store->AskInterpartReferencePartName(name);
        part_name = UString(reported);
        source = EXP_ask_part_of_name(store, part_name.c_str());
      }
    } else {
      UString expression_name;
      EXP__dissect_foreign_exp(name.c_str(), &part_name, &expression_name);
      source = EXP_ask_part_of_name(store, part_name.c_str());
    }
    visit(part_name, source);
  }
}

}  // namespace Kora::Assy::Linkra::PartLinks
