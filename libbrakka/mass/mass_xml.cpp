// Mass XML export and import: the values in use of the objects of the root assembly written as a
// tree of "Object" elements under "MassProperties" (kilograms and metres), and such a file read
// back as assertions on the objects found again by display name along the same tree.
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/qkxml.h>
#include <kora/sm.h>
#include <mass/mass_internal.h>
#include <mass_error.h>
#include <mass_toggle.h>
#include <mass_utils.h>
#include <massprops.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kora::Mass::Utils;

constexpr const char* kRoot = "MassProperties";
constexpr const char* kObject = "Object";
constexpr const char* kName = "name";
constexpr const char* kIndex = "index";
constexpr const char* kState = "state";
constexpr const char* kProperties = "Properties";
// Files that name objects by a "name" attribute and label the products by their own axes carry
// a format number of 2 or more in "Version"; files without it name objects by their element names
// and carry the products Ixy, Ixz, Iyz under "yz", "xz", "xy". From format 3 on each object also
// carries its "index": which of the siblings of its name it is (1 for the first), so that
// components of one name are told apart.
constexpr const char* kVersionAttribute = "Version";
constexpr int kNamedFormat = 2;
constexpr int kIndexedFormat = 3;

const char* const kStateTexts[7] = {"No Value", "From Designed", "Assigned", "Unknown",
                                    "Inherited", "Out of Date", "Derived"};

const char* StateText(MASSPR_cache_e state) {
  return state >= MASSPR_no_cache && state <= MASSPR_implied ? kStateTexts[state] : kStateTexts[0];
}

MASSPR_cache_e StateOfText(const char* text) {
  if (text == nullptr) return MASSPR_no_cache;
  for (int i = 0; i < 7; ++i) {
    if (Kora::UString(text).equal_i(Kora::UString(kStateTexts[i]))) return static_cast<MASSPR_cache_e>(i);
  }
  return MASSPR_no_cache;
}

bool HasValues(MASSPR_cache_e state) { return state != MASSPR_unknown && state != MASSPR_out_of_date; }

// The shortest text that reads back as the same double.
std::string Number(double value) {
  char text[64];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

// The format number of a file: the leading digits of its "Version", 0 without one (an absurd
// number counts as the newest format).
int FormatOf(const char* version) {
  if (version == nullptr) return 0;
  int format = 0;
  const char* end = version + std::strlen(version);
  const std::from_chars_result read = std::from_chars(version, end, format);
  if (read.ec == std::errc::result_out_of_range) return kIndexedFormat;
  return read.ec == std::errc() ? format : 0;
}

std::string TakeText(char* text) {
  std::string out = text != nullptr ? text : "";
  SM_free(text);
  return out;
}

// The occurrence that stands for an object in the tree: the part occurrence itself, the root
// occurrence of a part's occurrence part.
tag_t OccurrenceOf(tag_t object) {
  if (OCC_is_part_occurrence(object)) return object;
  if (PART_is_part(object)) return OCC_ask_root_of_occ_part(PART_ask_occ_part_of_part(object));
  return NULL_TAG;
}

std::string DisplayName(tag_t object) {
  const tag_t occ = OccurrenceOf(object);
  if (occ != NULL_TAG) return TakeText(OCC_ask_part_occ_display_name(occ));
  return TakeText(PART_name_for_display(1, object));
}

bool IsAncestorOrSelf(tag_t ancestor, tag_t occ) {
  for (tag_t up = occ; up != NULL_TAG; up = OCC_ask_parent_part_occ(up)) {
    if (up == ancestor) return true;
  }
  return false;
}

// The child occurrences of an occurrence with their display names and, for each, which of the
// children of its name (without regard to case, as the import compares names) it is, from 1.
struct Child {
  tag_t occ;
  Kora::UString name;
  int index;
};

std::vector<Child> ChildrenOf(tag_t occ) {
  std::vector<Child> children;
  for (tag_t child : OCC_ask_children_of_part_occ(occ)) {
    Child c{child, Kora::UString(DisplayName(child)), 1};
    for (const Child& earlier : children) {
      if (earlier.name.equal_i(c.name)) ++c.index;
    }
    children.push_back(std::move(c));
  }
  return children;
}

enum class Selection { None, Path, Selected };

Selection Select(int count, const unsigned int* tags, tag_t object, tag_t occ) {
  if (count < 0) return Selection::None;
  if (count == 0) return Selection::Selected;
  bool path = false;
  for (int i = 0; i < count; ++i) {
    const tag_t tag = tags[i];
    if (tag == NULL_TAG) continue;
    if (tag == object || (occ != NULL_TAG && IsAncestorOrSelf(tag, occ))) return Selection::Selected;
    if (occ != NULL_TAG && OCC_is_part_occurrence(tag) && tag != occ && IsAncestorOrSelf(occ, tag)) path = true;
  }
  return path ? Selection::Path : Selection::None;
}

// A document of the XML service, released on every way out.
class Document {
 public:
  explicit Document(const QKXML_function_table_s* xml) : xml_(xml), doc_(xml->create_document("UTF-8")) {}
  ~Document() { xml_->release_document(doc_); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  QKXML_document_t get() const { return doc_; }

 private:
  const QKXML_function_table_s* xml_;
  QKXML_document_t doc_;
};

class Exporter {
 public:
  Exporter(const QKXML_function_table_s* xml, QKXML_document_t doc, int count, const unsigned int* tags)
      : xml_(xml), doc_(doc), count_(count), tags_(tags) {}

  void Write(tag_t object, const Kora::UString& name, int index, QKXML_node_t parent) {
    const tag_t occ = OccurrenceOf(object);
    const Selection selection = Select(count_, tags_, object, occ);
    if (selection == Selection::None) return;
    QKXML_node_t element = xml_->create_element(doc_, kObject);
    xml_->append_child(parent, element);
    // The name is an attribute so that any display name (empty, with blanks or markup characters)
    // is kept as it is.
    xml_->set_attribute(element, kName, name.c_str());
    xml_->set_attribute(element, kIndex, std::to_string(index).c_str());
    if (selection == Selection::Selected) WriteValues(object, element);
    if (occ == NULL_TAG) return;
    for (const Child& child : ChildrenOf(occ)) Write(child.occ, child.name, child.index, element);
  }

 private:
  void WriteValues(tag_t object, QKXML_node_t element) {
    MASSPR_props_s set;
    MASSPR_init_properties(MASSPR_no_cache, &set);
    set.value_type = MASSPR_value_legacy;
    {
      QF_WEIGHT_exceptions_s exceptions;
      MASSPR_init_exceptions(&exceptions);
      try {
        Utils::GetMassProperties(object, &set, false, &exceptions, true);
      } catch (...) {
        MASSPR_free_exceptions(&exceptions);
        throw;
      }
      MASSPR_free_exceptions(&exceptions);
    }
    xml_->set_attribute(element, kState, StateText(set.cache_state));
    if (set.cache_state == MASSPR_no_cache || !HasValues(set.cache_state)) return;
    QKXML_node_t properties = xml_->create_element(doc_, kProperties);
    xml_->append_child(element, properties);
    Quantity(properties, "Mass", set.mass_state, {{"value", set.mass[0]}});
    Quantity(properties, "Density", set.density_state, {{"value", set.density}});
    Quantity(properties, "Volume", set.volume_state, {{"value", set.volume[0]}});
    Quantity(properties, "Area", set.area_state, {{"value", set.area[0]}});
    Quantity(properties, "CenterOfMass", set.cofm_state, {{"x", set.cofm[0]}, {"y", set.cofm[1]}, {"z", set.cofm[2]}});
    Quantity(properties, "MomentsOfInertia", set.mofi_state,
             {{"xx", set.mofi[0]}, {"yy", set.mofi[1]}, {"zz", set.mofi[2]}});
    Quantity(properties, "ProductsOfInertia", set.mofi_state,
             {{"yz", set.mofi[5]}, {"xz", set.mofi[4]}, {"xy", set.mofi[3]}});
  }

  struct Value {
    const char* name;
    double value;
  };

  void Quantity(QKXML_node_t properties, const char* name, MASSPR_cache_e state, std::vector<Value> values) {
    QKXML_node_t element = xml_->create_element(doc_, name);
    xml_->append_child(properties, element);
    xml_->set_attribute(element, kState, StateText(state));
    if (!HasValues(state)) return;
    for (const Value& v : values) xml_->set_attribute(element, v.name, Number(v.value).c_str());
  }

  const QKXML_function_table_s* xml_;
  QKXML_document_t doc_;
  int count_;
  const unsigned int* tags_;
};

class Importer {
 public:
  Importer(const QKXML_function_table_s* xml, int count, const unsigned int* tags, int format)
      : xml_(xml), count_(count), tags_(tags), named_(format >= kNamedFormat), indexed_(format >= kIndexedFormat) {}

  void Match(tag_t object, const Kora::UString& name, int index, QKXML_node_t parent) {
    const tag_t occ = OccurrenceOf(object);
    int n = 0;
    QKXML_node_t* nodes = nullptr;
    int* types = nullptr;
    xml_->child_nodes(parent, &n, &nodes, &types);
    std::vector<QKXML_node_t> matching;
    for (int i = 0; i < n; ++i) {
      if (types[i] != QKXML_ELEMENT_NODE) continue;
      const char* element_name = NameOf(nodes[i]);
      if (element_name != nullptr && name.equal_i(Kora::UString(element_name)) && IsSibling(nodes[i], index)) {
        matching.push_back(nodes[i]);
      }
    }
    SM_free(nodes);
    SM_free(types);
    for (QKXML_node_t element : matching) {
      if (occ != NULL_TAG) {
        for (const Child& child : ChildrenOf(occ)) Match(child.occ, child.name, child.index, element);
      }
      if (IsWanted(object, occ)) Read(element, object);
    }
  }

 private:
  // Whether the element stands for the sibling of that index among those of its name: any of them
  // in files that tell no index.
  bool IsSibling(QKXML_node_t element, int index) const {
    if (!indexed_) return true;
    double given = 0.0;
    if (xml_->attribute_number(element, kIndex, &given) != QKXML_OK) return true;
    return given == index;
  }

  // The object name an element carries: its "name" attribute in the named format (elements of
  // other names are not objects there), else the element's own name.
  const char* NameOf(QKXML_node_t element) const {
    if (!named_) return xml_->element_name(element);
    const char* element_name = xml_->element_name(element);
    if (element_name == nullptr || !Kora::UString(element_name).equal_i(Kora::UString(kObject))) return nullptr;
    return xml_->attribute_text(element, kName);
  }

  bool IsWanted(tag_t object, tag_t occ) const {
    if (count_ < 0) return false;
    if (count_ == 0) return true;
    for (int i = 0; i < count_; ++i) {
      if (tags_[i] != NULL_TAG && (tags_[i] == object || tags_[i] == occ)) return true;
    }
    return false;
  }

  void Numbers(QKXML_node_t element, std::initializer_list<std::pair<const char*, double*>> fields) const {
    for (const auto& [name, field] : fields) {
      double value = 0.0;
      if (xml_->attribute_number(element, name, &value) == QKXML_OK) *field = value;
    }
  }

  void Read(QKXML_node_t element, tag_t object) const {
    MASSPR_props_s set;
    MASSPR_init_properties(MASSPR_no_cache, &set);
    set.cache_state = MASSPR_asserted;
    // With typed records the values in use come from the set each quantity's value source names,
    // not from the in-use fields: the values read are an assertion, go to the asserted set, and
    // each quantity the file gives takes the assertion as its source, so that what was read is
    // what is in use, as it is without typed records.
    const bool typed = Kora::Mass::FeatureToggleUtils::IsEnabled();
    if (typed) set.value_type = MASSPR_value_asserted;
    QKXML_node_t properties = xml_->first_child_element(element, kProperties);
    if (properties == nullptr) return;
    MASSPR_value_source_s sources{-1, -1, -1, -1, {-1, -1, -1}, {-1, -1, -1, -1, -1, -1}, 0};
    unsigned int target = object;
    if (typed) Utils::GetValueSource(target, &sources);
    // The quantity's element when it holds values; its state is read and its sources point at the
    // assertion whenever the file gives it at all.
    auto quantity = [&](const char* name, MASSPR_cache_e* state,
                        std::initializer_list<int32_t*> origins) -> QKXML_node_t {
      QKXML_node_t q = xml_->first_child_element(properties, name);
      if (q == nullptr) return nullptr;
      *state = StateOfText(xml_->attribute_text(q, kState));
      for (int32_t* origin : origins) *origin = MASSPR_value_asserted;
      return HasValues(*state) ? q : nullptr;
    };
    int32_t* centre = sources.gravityCenterOrigin;
    int32_t* inertia = sources.inertiaOrigin;
    if (QKXML_node_t q = quantity("Mass", &set.mass_state, {&sources.massOrigin})) {
      Numbers(q, {{"value", &set.mass[0]}});
    }
    if (QKXML_node_t q = quantity("Density", &set.density_state, {&sources.densityOrigin})) {
      Numbers(q, {{"value", &set.density}});
    }
    if (QKXML_node_t q = quantity("Volume", &set.volume_state, {&sources.volumeOrigin})) {
      Numbers(q, {{"value", &set.volume[0]}});
    }
    if (QKXML_node_t q = quantity("Area", &set.area_state, {&sources.areaOrigin})) {
      Numbers(q, {{"value", &set.area[0]}});
    }
    if (QKXML_node_t q = quantity("CenterOfMass", &set.cofm_state, {&centre[0], &centre[1], &centre[2]})) {
      Numbers(q, {{"x", &set.cofm[0]}, {"y", &set.cofm[1]}, {"z", &set.cofm[2]}});
    }
    if (QKXML_node_t q = quantity("MomentsOfInertia", &set.mofi_state, {&inertia[0], &inertia[1], &inertia[2]})) {
      Numbers(q, {{"xx", &set.mofi[0]}, {"yy", &set.mofi[1]}, {"zz", &set.mofi[2]}});
    }
    if (QKXML_node_t q = quantity("ProductsOfInertia", &set.mofi_state, {&inertia[3], &inertia[4], &inertia[5]})) {
      if (named_) {
        Numbers(q, {{"xy", &set.mofi[3]}, {"xz", &set.mofi[4]}, {"yz", &set.mofi[5]}});
      } else {
        Numbers(q, {{"yz", &set.mofi[3]}, {"xz", &set.mofi[4]}, {"xy", &set.mofi[5]}});
      }
    }
    Utils::SetAssignment(1, &target, &set);
    if (typed) Utils::SetValueSources(1, &target, &sources);
  }

  const QKXML_function_table_s* xml_;
  int count_;
  const unsigned int* tags_;
  bool named_;
  bool indexed_;
};

}  // namespace

namespace Kora::Mass {

void Utils::ExportToXml(int count, unsigned int* tags, const Kora::UString& file_name) {
  if (file_name.empty()) return;
  QKXML_init();
  const QKXML_function_table_s* xml = pvtbl_qkxml;
  if (xml == nullptr) return;
  Document document(xml);
  QKXML_node_t root = xml->create_root_element(document.get(), kRoot);
  if (root == nullptr) return;
  xml->set_attribute(root, "Units", "kg-m");
  xml->set_attribute(root, kVersionAttribute, std::to_string(kIndexedFormat).c_str());
  const tag_t root_part = CONTEXT_ask_root_part();
  if (root_part != NULL_TAG) {
    Exporter exporter(xml, document.get(), count, tags);
    exporter.Write(root_part, Kora::UString(DisplayName(root_part)), 1, root);
  }
  xml->save_document(document.get(), file_name.c_str());
}

int Utils::ImportFromXml(int count, unsigned int* tags, const Kora::UString& file_name) {
  if (const int code = QKXML_init(); code != 0) return code;
  const QKXML_function_table_s* xml = pvtbl_qkxml;
  Document document(xml);
  if (const int code = xml->parse_file(document.get(), file_name.c_str(), "UTF-8"); code != QKXML_OK) return code;
  QKXML_node_t root = xml->get_root_element(document.get());
  const char* root_name = root != nullptr ? xml->element_name(root) : nullptr;
  if (root_name == nullptr || !Kora::UString(root_name).equal_i(Kora::UString(kRoot))) {
    return MASS_ERR_IMPORT_FILE_INVALID;
  }
  const char* version = xml->attribute_text(root, kVersionAttribute);
  const int format = FormatOf(version);
  const tag_t root_part = CONTEXT_ask_root_part();
  if (root_part != NULL_TAG) {
    Importer importer(xml, count, tags, format);
    importer.Match(root_part, Kora::UString(DisplayName(root_part)), 1, root);
  }
  return 0;
}

}  // namespace Kora::Mass
