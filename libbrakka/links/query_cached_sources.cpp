// Cached source information of links: the attribute sets the host caches on a linked object for
// its sources, turned into originator sets (with renamed source parts brought up to date) and
// copied into sets that lack attributes.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/qkmgr.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/str.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_relations.h"
#include "links_relation_records.h"
#include "qx_queries.h"

namespace Kora::Assy::Linkra {

namespace {

// Turns the attribute sets cached on a link into relation sets naming its sources, and fills
// relation sets that have no attributes from the same cache. For originators, each cached entry,
// or each source part name of an expression when there is no entry array, passes the own-part and
// duplicate filters before it becomes a new set. Outside managed mode the present source names are
// listed first, and the n-th part spec met is compared with the n-th listed name to detect a
// rename. That pairing rests on the list's sort order and on the running count specs_found.
constexpr const char* kUnit = "Assy_Linkra_QueryRelations";

// The cached entries of a linked object, the host's array freed when the scope ends.
struct CachedEntries {
  int count = 0;
  IP_cached_attribute_set** entries = nullptr;
  explicit CachedEntries(tag_t object) {
    tag_t part = NULL_TAG;
    // The call also reports a part, which nothing here uses.
    IP_ask_cached_attributes(object, &count, &entries, &part);
  }
  // Two copies would free the same array twice, so the struct cannot be copied.
  CachedEntries(const CachedEntries&) = delete;
  CachedEntries& operator=(const CachedEntries&) = delete;
  // Frees the array alone; the entries it points to are left as they are.
  ~CachedEntries() { SM_free(entries); }
};

// One name or value of an entry: a missing list or text reads as "".
int NameCount(const IP_cached_attribute_set& entry) { return entry.m_names.Length(); }
const char* NameAt(const IP_cached_attribute_set& entry, int index) {
  const char* text = entry.m_names.GetChars(index);
  return text == nullptr ? "" : text;
}
// Callers take the index from the names, and the list of values may be shorter. With three names
// and two values, index 2 reads as "".
const char* ValueAt(const IP_cached_attribute_set& entry, int index) {
  if (index >= entry.m_values.Length()) return "";
  const char* text = entry.m_values.GetChars(index);
  return text == nullptr ? "" : text;
}

// The leaf of a file name as a text ("" when it has none).
std::string LeafOf(const char* file_name) {
  char* leaf = CFI_ask_os_leaf(file_name);
  std::string text = leaf == nullptr ? "" : leaf;
  SM_free(leaf);
  return text;
}

// Logs a failure of a cached-originator step and lets the query go on with what it has; an
// exhausted memory goes on to the caller.
void HandleStepFailure(const std::exception& error, int line, const char* format) {
  Kora::Error::Severe severe = StampedSevere(error, kUnit, line);
  const int code = severe.askCode();
  ERROR_lprintf(format, code, ERROR_decode(code).c_str());
  if (ERROR_is_out_of_memory_code(code)) ERROR_raise(kUnit, line, code, "reraise out of memory");
  severe.Report();
}

using CurrentSources = std::vector<std::pair<tag_t, UString>>;

// The present source parts of the link, in ascending sub-file order of their source objects, by
// the leaves of their (native) file names.
void ListCurrentSources(tag_t link, CurrentSources& current) {
  current.clear();
  try {
    Kora::OM::Object* object = TAG_ask_pointer_of_tag(link);
    if (MACH__checking_level > 0) OM_assert_ptr_class(object, Kora::OM::MethodicObjectClassId);
    std::vector<tag_t> tags;
    {
      Kora::OM::Set* sources = OM_create_tag_set();
      // Deletes the set on every way out of the block, also when one of the collecting calls
      // throws.
      struct Deleter {
        Kora::OM::Set* set;
        ~Deleter() { OM_delete_object(set); }
      } deleter{sources};
      // A feature reports its inter-part parents directly; other objects have their sources
      // collected and then pruned for this link.
      if (object != nullptr && object->IsOfClass(Kora::FREC_featureClassId)) {
        std::set<tag_t> parents;
        IP_ask_interpart_parents(link, parents);
        for (tag_t parent : parents) sources->Insert(parent);
      } else {
        QueryRelations::CollectSources(object, *sources);
        QueryRelations::PruneSources(link, *sources);
      }
      // The members are taken over before the block ends, because the set is deleted there.
      tags = sources->Members();
    }
    // The order matters: callers look names up by position. Objects that compare equal keep the
    // order the set gave them.
    std::stable_sort(tags.begin(), tags.end(), QX_tag_sub_file_id_less);
    for (tag_t tag : tags) {
      const char* file_name = PART_ask_filename_of_tag(tag);
      if (IsEmpty(file_name) || QKMGR_is_managed_file_name_string(file_name)) continue;
      current.emplace_back(tag, UString(LeafOf(file_name).c_str()));
    }
  } catch (const std::exception& error) {
    // An empty list makes every later spec stay as cached. It is cleared before the failure is
    // handled, since the handler may raise again.
    current.clear();
    HandleStepFailure(error, __LINE__, "\nError on querying source parent part name on the fly (error = %d) %s\n");
  }
}

// The texts a cached entry gives an originator.
struct EntryTexts {
  std::string part_spec;
  std::string handle;
  std::string pio_handle;
};

// Scans the names until three known ones were met; other names do not count. specs_found runs on
// over all entries of a link, so it must not be reset between calls.
EntryTexts TextsOfEntry(const IP_cached_attribute_set& entry, int& specs_found) {
  EntryTexts texts;
  int matches = 0;
  for (int i = 0; i < NameCount(entry) && matches < 3; ++i) {
    const char* name = NameAt(entry, i);
    if (std::strcmp(name, "Handle") == 0) {
      texts.handle = ValueAt(entry, i);
    } else if (std::strcmp(name, "LK_Part_Spec") == 0) {
      texts.part_spec = ValueAt(entry, i);
      // Counted even when the value is empty, so such an entry still takes its position among the
      // sources.
      ++specs_found;
    } else if (std::strcmp(name, "PIO_Handle") == 0) {
      texts.pio_handle = ValueAt(entry, i);
    } else {
      continue;
    }
    ++matches;
  }
  return texts;
}

// The texts an inter-part expression's source part name gives an originator.
EntryTexts TextsOfSourcePartName(const std::string& part_name, int& specs_found) {
  // A source part name "wing" gives "wing.prt" as both spec and handle. The product-interface
  // handle stays empty, so the resulting set is not marked as a product interface.
  EntryTexts texts;
  texts.part_spec = part_name + ".prt";
  texts.handle = texts.part_spec;
  ++specs_found;
  return texts;
}

// The source part names of an inter-part expression: the part each variable of its left-hand side
// reaches through its reference object, in order.
std::vector<std::string> SourcePartNamesOfExpression(tag_t link) {
  // For each variable the path is: its expression in the part, that expression's right-hand side,
  // the inter-part reference it names, and the source part stored there. A variable for which a
  // step finds nothing is left out. A part reached through two variables is returned twice; the
  // caller filters repeats.
  std::vector<std::string> names;
  const auto* expression = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(link, Kora::EXP_genericClassId);
  if (expression == nullptr) return names;
  const Kora::ESS_part* exp_part = EXP__ask_exp_part_of_exp(link);
  if (exp_part == nullptr) return names;
  for (const UString& variable : EXP__ask_vars_of_exp_str_tol(exp_part, expression->GetLHS())) {
    if (!exp_part->UsesInterpartReferences()) continue;
    const tag_t variable_exp = EXP_generic_ask_exp_of_var(exp_part->AskPart(), variable.c_str());
    const auto* holder = Kora::OM::TagToTypedPointer<Kora::EXP_generic>(variable_exp, Kora::EXP_genericClassId);
    if (holder == nullptr) continue;
    const tag_t reference = exp_part->AskInterpartReference(holder->GetRHS());
    const auto* cached =
        Kora::OM::TagToTypedPointer<Kora::EXP_cached_expression>(reference, Kora::EXP_cached_expressionClassId);
    if (cached == nullptr) continue;
    names.push_back(UString(cached->m_sourcePart == nullptr ? "" : cached->m_sourcePart).utf8_str());
  }
  return names;
}

// Spec and handle must both match, so two objects of the same part remain separate originators.
// Sets that were in the list before the query count as well.
bool AlreadyListed(const QueryRelations::SetVector& sets, const std::string& part_spec, const std::string& handle) {
  for (InfoRelationSet* set : sets) {
    // The class test must come before the cast; sets of other classes have no source handle to
    // compare.
    if (set == nullptr || !set->IsA(InfoPartEntityRelationSet::GetClassName())) continue;
    auto* entity_set = static_cast<InfoPartEntityRelationSet*>(set);
    if (part_spec == entity_set->GetSourcePartSpec() && handle == entity_set->GetSourceHandle()) return true;
  }
  return false;
}

using ChangedNames = std::vector<std::pair<UString, UString>>;

// A renamed source is listed under its present name, so AlreadyListed cannot find it by the cached
// one. Once "old.prt" was listed as "new.prt", a further entry with "old.prt" is recognised here.
bool WasRenamedFrom(const ChangedNames& changed, const std::string& part_spec) {
  for (const auto& [cached, current] : changed) {
    if (STR_compare_i(part_spec.c_str(), cached.utf8_str()) == 0) return true;
  }
  return false;
}

// The source part spec of a new set: the part's present name when the part was renamed since the
// link cached the spec, else the spec.
void SetSourcePartSpecOfEntry(InfoPartEntityRelationSet& set, const std::string& part_spec, int specs_found,
                              bool managed, CurrentSources& current, ChangedNames& changed) {
  // With more specs than listed names there is nothing to compare, so the cached spec stands. Past
  // this test the index below is in range: a non-empty spec has been counted, so specs_found is at
  // least 1.
  if (managed || specs_found > static_cast<int>(current.size())) {
    set.SetSourcePartSpec(part_spec.c_str());
    return;
  }
  try {
    std::string current_name;
    current[specs_found - 1].second.to_locale(&current_name);
    const bool spec_managed = QKMGR_is_managed_file_name_string(part_spec.c_str());
    const bool current_managed = QKMGR_is_managed_file_name_string(current_name.c_str());
    // A managed name against a native one counts as renamed; two managed names do not.
    bool renamed = spec_managed != current_managed;
    if (!spec_managed && !current_managed) {
      // Only leaves are compared. A cached "/a/wing.prt" and a present "wing.prt" are the same
      // part and the cached path is kept, while a present "tail.prt" is a rename and the set gets
      // that bare leaf.
      renamed = STR_compare_i(current_name.c_str(), LeafOf(part_spec.c_str()).c_str()) != 0;
    }
    if (renamed) {
      changed.emplace_back(UString(part_spec.c_str()), UString(current_name.c_str()));
      set.SetSourcePartSpec(current_name.c_str());
    } else {
      set.SetSourcePartSpec(part_spec.c_str());
    }
  } catch (const std::exception& error) {
    // Clearing the list keeps the cached specs for the remaining entries too. Both repairs come
    // before the handler, which raises again when memory is exhausted.
    current.clear();
    set.SetSourcePartSpec(part_spec.c_str());
    HandleStepFailure(error, __LINE__, "\nError on processing cached source parent part name (error = %d) %s\n");
  }
}

}  // namespace

// Appends to the list and leaves what it holds untouched. The new sets are allocated here and not
// deleted here, so they belong to whoever owns the list.
void QueryRelations::GetCachedOriginators(InfoPartEntityRelation* relation, SetVector& sets) {
  if (relation == nullptr) return;
  const tag_t link = relation->GetRelationTag();
  if (link == NULL_TAG) return;
  // A link entity whose feature is not an inter-part one has no originators to report.
  if (relation->IsLinkraLink() && RM_is_entity(link)) {
    const tag_t feature = MODL_ask_feature_of_rm_entity(link);
    if (feature != NULL_TAG && !InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) return;
  }
  const bool managed = RTENV_ask_qkmanager_active();

  CurrentSources current;
  if (!managed) ListCurrentSources(link, current);

  CachedEntries cached(link);
  // Without cached entries (an inter-part expression), the source part names stand in.
  const std::vector<std::string> part_names =
      cached.entries == nullptr ? SourcePartNamesOfExpression(link) : std::vector<std::string>();
  // The missing array, not a zero count, selects the expression's names.
  const int entry_count = cached.entries == nullptr ? static_cast<int>(part_names.size()) : cached.count;
  ChangedNames changed;
  const char* relation_part_spec = relation->GetPartSpec();
  int specs_found = 0;
  for (int i = 0; i < entry_count; ++i) {
    const IP_cached_attribute_set* entry = cached.entries == nullptr ? nullptr : cached.entries[i];
    if (cached.entries != nullptr && entry == nullptr) continue;
    const EntryTexts texts =
        entry != nullptr ? TextsOfEntry(*entry, specs_found) : TextsOfSourcePartName(part_names[i], specs_found);

    // The texts are read before any filter, so a skipped entry still advances specs_found: if the
    // second of three specs is dropped, the third is still compared with the third name. A source
    // in the relation's own part is no originator, and without a part spec for the relation
    // nothing is added.
    if (texts.part_spec.empty() || IsEmpty(relation_part_spec) || texts.part_spec == relation_part_spec) continue;
    // In managed mode a product-interface source is dropped when its cached spec is not valid for
    // the running mode.
    if (managed && !texts.pio_handle.empty() &&
        !IP_ask_broken_cached_part_spec_valid_for_runtime_mode(texts.part_spec.c_str())) {
      continue;
    }
    if (AlreadyListed(sets, texts.part_spec, texts.handle)) continue;
    if (!managed && WasRenamedFrom(changed, texts.part_spec)) continue;

    auto* set = new InfoPartEntityRelationSet();
    // Listed before it is filled, so a throw in a later step does not lose the set.
    sets.push_back(set);
    set->SetIsPIO(!texts.pio_handle.empty());
    if (!texts.handle.empty()) set->SetSourceHandle(texts.handle.c_str());
    SetSourcePartSpecOfEntry(*set, texts.part_spec, specs_found, managed, current, changed);
    if (entry != nullptr) {
      // Every cached name is copied, known or not. After a rename the LK_Part_Spec attribute
      // therefore still shows the cached text; only the set's source part spec changes.
      for (int n = 0; n < NameCount(*entry); ++n) set->AddAttribute(NameAt(*entry, n), ValueAt(*entry, n));
    } else {
      set->AddAttribute("LK_Part_Spec", texts.part_spec.c_str());
      set->AddAttribute("Handle", texts.handle.c_str());
      if (!texts.pio_handle.empty()) set->AddAttribute("PIO_Handle", texts.pio_handle.c_str());
    }
  }
}

// Works only on a set without attributes, so a second call adds nothing to a filled one. A given
// relation is the only one examined; otherwise all relations of the set are, in order, until one
// entry matches.
void QueryRelations::AddCachedAttributes(InfoRelationSet* set, InfoPartEntityRelation* relation) {
  if (set == nullptr || set->GetNumberOfAttributes() != 0) return;
  std::vector<InfoRelation*> relations;
  if (relation != nullptr) {
    relations.push_back(relation);
  } else {
    RelationVector::const_iterator begin, end;
    set->GetRelations(&begin, &end);
    relations.assign(begin, end);
  }
  const auto* entity_set = dynamic_cast<const InfoPartEntityRelationSet*>(set);
  // A set that is no entity set has no handle, so it compares as "".
  const std::string handle = entity_set != nullptr ? entity_set->GetSourceHandle() : "";
  const std::string part_spec = set->GetSourcePartSpec();

  bool found = false;
  for (InfoRelation* examined : relations) {
    if (found) break;
    if (examined == nullptr || examined->GetRelationTag() == NULL_TAG) continue;
    CachedEntries cached(examined->GetRelationTag());
    for (int i = 0; i < cached.count && !found; ++i) {
      const IP_cached_attribute_set* entry = cached.entries == nullptr ? nullptr : cached.entries[i];
      if (entry == nullptr) continue;
      int matches = 0;
      for (int n = 0; n < NameCount(*entry) && matches < 2; ++n) {
        const char* name = NameAt(*entry, n);
        const char* expected = nullptr;
        if (std::strcmp(name, "Handle") == 0) {
          expected = handle.c_str();
        } else if (std::strcmp(name, "Parent_Part") == 0) {
          expected = part_spec.c_str();
        } else {
          continue;
        }
        // One differing value rules the entry out. For handle "H1" and part "wing.prt", an entry
        // with Handle "H1" and Parent_Part "tail.prt" stops at one match and is passed over; with
        // "wing.prt" it reaches two and is copied.
        if (std::strcmp(ValueAt(*entry, n), expected) != 0) break;
        ++matches;
      }
      if (matches < 2) continue;
      for (int n = 0; n < NameCount(*entry); ++n) set->AddAttribute(NameAt(*entry, n), ValueAt(*entry, n));
      found = true;
    }
  }

  const tag_t source = set->GetSourceTag();
  // The product-interface service is asked only when the cache gave nothing and the set has a
  // source object with a root object.
  if (set->GetNumberOfAttributes() != 0 || source == NULL_TAG) return;
  if (OM_ask_root_object(TAG_ask_pointer_of_tag(source)) == nullptr) return;
  int count = 0;
  char** titles = nullptr;
  char** values = nullptr;
  GetProductInterfaceServices().AskProdIntOutOfBoxAttributes(source, &count, &titles, &values);
  if (titles != nullptr && values != nullptr) set->AddAttributes(count, titles, values);
  // The texts go before the arrays that hold their pointers. Each array is tested on its own,
  // since one may be missing while the count is not zero.
  for (int i = 0; i < count; ++i) {
    if (titles != nullptr) SM_free(titles[i]);
    if (values != nullptr) SM_free(values[i]);
  }
  SM_free(titles);
  SM_free(values);
}

}  // namespace Kora::Assy::Linkra
