// The link information text of the listings: the key-value blocks of geometry links and inter-part
// expressions, the parent part and object lists of relation sets, and the names of a set's source
// object, of the product interface behind a link's source and of a part spec.
#include <kora/env.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/occ_parts.h>
#include <kora/part_load.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_utils.h"
#include "links_relation_records.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kUnit = "Assy_Linkra_InfoUtils";
// Stands for an object without a name and for an empty list, so the composed texts are not blank.
constexpr const char* kPlaceholder = "--------------";

// Takes an SM text and frees it when the scope ends; null reads as "".
class SmText {
 public:
  // Ownership passes to the wrapper, so the caller must not free the text as well. Copying is
  // deleted because two wrappers would free the same text twice.
  explicit SmText(char* text) : text_(text) {}
  SmText(const SmText&) = delete;
  SmText& operator=(const SmText&) = delete;
  ~SmText() { SM_free(text_); }
  // Null and "" both count as not given, which is how the format methods leave out a line.
  bool Given() const { return text_ != nullptr && *text_ != '\0'; }
  std::string str() const { return text_ == nullptr ? std::string() : std::string(text_); }

 private:
  char* text_;
};

std::string Translated(const std::string& text) {
  // Zero-filled, so the buffer reads as an empty string if nothing is written to it.
  std::array<char, 1024> out{};
  nat110(text.c_str(), out.data(), static_cast<int>(out.size()));
  return out.data();
}

const std::string& MinimallyLoadedSuffix() {
  // Localized on the first call and kept for the life of the process; later calls return the same
  // string.
  static const std::string suffix =
      System::L10N::Localize(kUnit, "InterpartLinkBrowserParentPartMinimalLoadStatusName", " (minimally loaded)",
                             "Modeling: Assemblies->Linkra->Interpart Link Browser...")
          .str();
  return suffix;
}

std::string WithoutApostrophes(std::string text) {
  std::erase(text, '\'');
  return text;
}

// One key="value" line. A double quote, a backslash or a line break inside the value is written
// behind a backslash ("\"", "\\", "\n"), so the value ends at the first quote without one: a
// feature label with its custom name in quotes, or a string formula, reads back whole.
void Line(Text& block, const char* key, const std::string& value) {
  block += "    ";
  block += key;
  block += "=\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') {
      block += '\\';
      block += c;
    } else if (c == '\n') {
      block += "\\n";
    } else {
      block += c;
    }
  }
  block += "\"\n";
}

// Only a trailing extension goes: "bracket.prt_old" is a name of its own.
void StripTrailingPartExtension(std::string& name) {
  constexpr std::string_view kExtension = ".prt";
  // The comparison respects case: "bracket.prt" becomes "bracket", while "bracket.PRT" stays as it
  // is.
  if (name.size() >= kExtension.size() && name.ends_with(kExtension)) name.resize(name.size() - kExtension.size());
}

// Must hold before a set is cast to InfoPartEntityRelationSet, since the casts below are static
// and check nothing themselves.
bool IsPartEntitySet(const InfoRelationSet* set) { return set->IsA(InfoPartEntityRelationSet::GetClassName()); }

}  // namespace

// Link_Status, Parent_Part and Parent_Object are written even when nothing is known; the other
// lines appear only when their text is given. Names lose their apostrophes on the way, while the
// status and type are written as they come.
Text InfoLinkText::FormatLinkInfo(const InfoPartEntityRelation& relation, const RelationSetVector& sets) {
  Text block;
  {
    const SmText name(relation.GetPartEntityName());
    if (name.Given()) {
      std::string value = WithoutApostrophes(name.str());
      const tag_t tag = relation.GetRelationTag();
      // The body is asked only of a loaded feature. For an unloaded one the line carries the name
      // without a product interface mark.
      const tag_t body = tag != NULL_TAG && TAG_ask_tag_loaded(tag) ? QueryUtils::GetBodyFromFeature(tag) : NULL_TAG;
      if (body != NULL_TAG) {
        const std::string published = InfoUtils::HasProductInterfaces(body);
        // The answer is a word and not a flag: "No" adds nothing, "Partial" adds the partial mark,
        // and any other word adds the full one.
        if (published != "No") value += published == "Partial" ? "[Partial Product Interface]" : "[Product Interface]";
      }
      Line(block, "Linked_Feature", value);
    }
  }
  Line(block, "Link_Status", SmText(relation.GetRelationStatus(false)).str());
  if (const SmText type(relation.GetLinkType(false)); type.Given()) Line(block, "Link_Type", type.str());
  // An undetermined timestamp is treated like none, so the line needs a definite yes.
  if (relation.HasAtTimestamp() == AT_TIMESTAMP_YES) {
    if (const SmText stamp(relation.GetAtTimestampFeature()); stamp.Given()) {
      Line(block, "At_Timestamp", WithoutApostrophes(stamp.str()));
    }
  }
  if (const SmText part(relation.GetPartName()); part.Given()) Line(block, "Part_Name", WithoutApostrophes(part.str()));
  // A relation without a context assembly returns a single blank, which counts as given, so the
  // line is then written with that blank as its value.
  if (const SmText context(relation.GetContextAssemblyAndArrangementNames()); context.Given()) {
    Line(block, "Context_Assembly", WithoutApostrophes(context.str()));
  }
  char* parts = nullptr;
  // This call sets parts, so the wrapper that takes it over must be built afterwards. The flags
  // ask for untranslated text, no apostrophes, no part extension and marked product interfaces.
  const SmText objects(compose_parent_names(sets, &parts, false, true, true, true));
  const SmText parts_text(parts);
  Line(block, "Parent_Part", parts_text.str());
  Line(block, "Parent_Object", objects.str());
  return block;
}

// Follows the same pattern as FormatLinkInfo, with the formula and value in place of the type,
// timestamp and context.
Text InfoLinkText::FormatExpInfo(const InfoPartEntityRelation& relation, const RelationSetVector& sets) {
  Text block;
  if (const SmText name(relation.GetPartEntityName()); name.Given()) {
    std::string value = WithoutApostrophes(name.str());
    const tag_t tag = relation.GetRelationTag();
    if (tag != NULL_TAG && InfoUtils::IsProductInterfaceTag(tag)) value += "[Product Interface]";
    Line(block, "Expression", value);
  }
  Line(block, "Status", SmText(relation.GetRelationStatus(false)).str());
  Line(block, "Overriding Expresson", relation.IsOverridingExpression() ? "Yes" : "No");
  if (const SmText formula(relation.GetFormula()); formula.Given()) {
    Line(block, "Formula", WithoutApostrophes(formula.str()));
  }
  // Unlike the formula, the value keeps its apostrophes.
  if (const SmText value(relation.GetValue()); value.Given()) Line(block, "value", value.str());
  if (const SmText part(relation.GetPartName()); part.Given()) Line(block, "Part_Name", WithoutApostrophes(part.str()));
  char* parts = nullptr;
  const SmText objects(compose_parent_names(sets, &parts, false, true, true, true));
  const SmText parts_text(parts);
  Line(block, "Parent_Part", parts_text.str());
  Line(block, "Parent_Object", objects.str());
  return block;
}

// The plain variant: names keep their apostrophes and extension, and product interfaces are not
// marked. The caller frees both the returned object list and the part list.
char* InfoLinkText::GetParentPartAndObjectNames(RelationSetVector sets, char** parent_parts, bool translate) {
  return compose_parent_names(std::move(sets), parent_parts, translate, false, false, false);
}

// Works in two passes. The first turns the sets into distinct pairs of part name and object; the
// second adds the load state to the part name and groups the objects under it. Null sets are
// skipped.
char* InfoLinkText::compose_parent_names(RelationSetVector sets, char** parent_parts, bool translate,
                                         bool remove_apostrophes_from_names, bool strip_part_extension,
                                         bool mark_product_interfaces) {
  struct Entry {
    std::string name;
    std::string object;
    tag_t part;
  };
  std::vector<Entry> entries;
  bool parts_differ = false;
  for (InfoRelationSet* set : sets) {
    if (set == nullptr) continue;
    std::string name = GetPartNameToDisplay(set->GetSourcePartSpec());
    if (strip_part_extension) StripTrailingPartExtension(name);
    std::string object = kPlaceholder;
    // A set of another class names a part but no object, so it keeps the placeholder.
    if (IsPartEntitySet(set)) {
      object = SmText(GetObjectName(static_cast<const InfoPartEntityRelationSet*>(set))).str();
      if (mark_product_interfaces && set->IsPIO()) {
        object += translate ? Translated("(Product Interface)") : std::string("(Product Interface)");
      }
    }
    // Done before the search for repeats, so two names that differ only in apostrophes become one
    // entry.
    if (remove_apostrophes_from_names) {
      remove_apostrophes(name);
      remove_apostrophes(object);
    }
    bool repeated = false;
    for (const Entry& earlier : entries) repeated = repeated || (earlier.name == name && earlier.object == object);
    if (repeated) continue;
    // Comparing with the first entry is enough: if two names differ at all, at least one of them
    // differs from the first. The names are compared before the load state is added.
    if (!parts_differ && !entries.empty() && name != entries.front().name) parts_differ = true;
    entries.push_back({std::move(name), std::move(object), set->GetSourcePartTag()});
  }

  std::map<std::string, std::set<std::string>> groups;
  for (Entry& entry : entries) {
    std::string label = std::move(entry.name);
    // The missing part has to be tested first, because the two tests after it ask about the part
    // by its tag. Minimally loaded goes before partially loaded, so a part gets one suffix at
    // most.
    if (entry.part == NULL_TAG) {
      label += translate ? Translated(" (not loaded)") : std::string(" (not loaded)");
    } else if (!TAG_ask_tag_loaded(PART_ask_occ_part_of_part(entry.part))) {
      label += MinimallyLoadedSuffix();
    } else if (PART_partially_loaded(entry.part)) {
      label += translate ? Translated(" (partially loaded)") : std::string(" (partially loaded)");
    }
    // The map and the set sort by text, so the output follows the alphabet and not the order of
    // the sets given.
    groups[label].insert(std::move(entry.object));
  }

  std::string parts;
  std::string objects;
  for (const auto& [label, group] : groups) {
    // With several parts every object gets its part, so that the two lists line up.
    const size_t repeats = parts_differ ? group.size() : 1;
    for (size_t i = 0; i < repeats; ++i) parts += (parts.empty() ? "" : ", ") + label;
    for (const std::string& object : group) objects += (objects.empty() ? "" : "; ") + object;
  }
  if (parts.empty()) parts = kPlaceholder;
  if (objects.empty()) objects = kPlaceholder;
  // The part list is copied only on request, so a caller that passes null has nothing to free.
  if (parent_parts != nullptr) *parent_parts = SM_string_copy(parts.c_str());
  return SM_string_copy(objects.c_str());
}

// A set named "Face" with the defining feature "Block" gives "Face->Block". Without a name of its
// own the placeholder takes the first place. The caller frees the text.
char* InfoLinkText::GetObjectName(const InfoPartEntityRelationSet* set) {
  std::string name = kPlaceholder;
  if (set != nullptr) {
    const std::string own = set->GetName();
    if (!own.empty()) name = own;
    if (const SmText features(set->GetDefiningFeatures(true)); features.Given()) name += "->" + features.str();
  }
  return SM_string_copy(name.c_str());
}

// Handles links and expressions in two separate steps. When neither finds a product interface, the
// text is a single blank and the flag is false.
char* InfoLinkText::GetParentPIObjectName(const InfoPartEntityRelation& relation, const RelationSetVector& sets,
                                          bool* is_product_interface, bool use_cached) {
  bool found = false;
  std::string result = " ";
  if (relation.IsLinkraLink()) {
    const tag_t feature = relation.GetRelationTag();
    if (feature != NULL_TAG && FREC_is_frec(feature)) {
      const ProductInterfaceServices& services = GetProductInterfaceServices();
      const tag_t interface_object = EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(feature);
      if (interface_object != NULL_TAG) {
        found = true;
        // An interface without a name or status text reads as an empty one.
        const char* interface_name = services.AskTagName(interface_object);
        std::string name = interface_name != nullptr ? interface_name : "";
        // Any status other than active is added in brackets before translation, so the name and
        // status are translated as one text.
        if (services.GetStatus(interface_object) != PROD_INT_ACTIVE) {
          const char* status = services.GetStatusString(interface_object);
          name += std::string("(") + (status != nullptr ? status : "") + ")";
        }
        const SmText defining(services.GetDefiningFeatureName(interface_object));
        result = defining.Given() ? Translated(name) + "->" + Translated(defining.str()) : Translated(name);
      } else if (use_cached) {
        // The cached name is used only when the link has no live interface and the caller allows
        // it. It is returned without translation.
        const SmText cached(EXTRACT_UTILS_AskCachedProductInterfaceNameOfLinkedFeature(feature));
        if (cached.Given()) {
          found = true;
          result = cached.str();
        }
      }
    }
  }
  // With several sets there is no single source object to name, so exactly one is required. The
  // relation must also be unbroken, and its source parts must be loaded to some degree unless the
  // manager is active.
  if (relation.IsExpression() && sets.size() == 1 && InfoUtils::is_unbroken_expression_relation(&relation) &&
      (relation.AskQueriedSourcePartsLoadStatus() != ASSY_LINKRA_NOT_LOADED || RTENV_ask_qkmanager_active())) {
    const InfoRelationSet* set = sets.front();
    if (set != nullptr && IsPartEntitySet(set) && set->IsPIO()) {
      found = true;
      result = SmText(GetObjectName(static_cast<const InfoPartEntityRelationSet*>(set))).str();
    }
  }
  if (is_product_interface != nullptr) *is_product_interface = found;
  return SM_string_copy(result.c_str());
}

std::string InfoLinkText::GetPartNameToDisplay(const char* part_spec) {
  std::string name = SmText(XmlIdTracker::GetPartNameForDisplay(part_spec, false, false)).str();
  const std::string alternative = SmText(XmlIdTracker::GetPartNameForDisplay(part_spec, true, false)).str();
  // The second name is added only when the first does not contain it: "bracket" and "A100" give
  // "bracket (A100)", while "A100/bracket" and "A100" stay "A100/bracket". An empty second name is
  // found in any text, so no empty brackets appear.
  if (name.find(alternative) == std::string::npos) name += " (" + alternative + ")";
  return name;
}

// Changes the text in place, unlike WithoutApostrophes, which returns a changed copy.
void InfoLinkText::remove_apostrophes(std::string& text) { std::erase(text, '\''); }

}  // namespace Kora::Assy::Linkra
