// Part-stored parameter objects: the ACOM, TOLCOM, CALCULATOR and MTABLE classes, their
// registration and mappings, creation by subtype, the copies between records and common blocks,
// and the conversion of calculator registers and functions into expressions.
#include <es_parameters.h>
#include <kora/annot.h>
#include <kora/context.h>
#include <kora/drawings.h>
#include <kora/error.h>
#include <kora/kanji.h>
#include <kora/legacy_commons.h>
#include <kora/lfd.h>
#include <kora/library_callbacks.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_conversion.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/rm_type_chains.h>
#include <kora/solid_parameter.h>
#include <kora/sx_parameters.h>
#include <kora/syslog.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kora {

// Carries parameter settings between objects stored in a part and the process-wide common blocks.
// es5301 loads a work part: every parameter object found copies its records into its block, then
// kinds the part lacks are created or set from defaults. UpdateEntityFromCommon goes the other
// way, and es5302 creates an object of a given subtype, on which es5350 builds the ACOM records.
// Item numbers tie records to blocks, so loading, writing and creating must use the same
// numbering. Loading also extends records of older layouts. Calculator registers and functions are
// turned into expressions separately.
OM::ClassIdentifier ACOM_parameterClassId = 0;
OM::ClassIdentifier TOLCOM_parameterClassId = 0;
OM::ClassIdentifier CALCULATOR_parameterClassId = 0;
OM::ClassIdentifier MTABLE_parameterClassId = 0;
OM::AttributeId ACOM_parameter::m_activeFilterAttId;
OM::AttributeId ACOM_parameter::last_applicationAttId;

namespace {

constexpr int kParameterType = 53;
constexpr int kCharacterSetSubtype = 17;
constexpr int kIntKey = 0x10040;     // record 2, one integer per item
constexpr int kRealKey = 0xc040020;  // record 1, one double per item
constexpr int kTagKey = 0x40010581;  // record 44, one tag per item
constexpr int kTextKey = 0x605a4;    // record 45, text elements
// Shared by the three classes here that register no attributes.
constexpr unsigned kEmptyClassChecksum = 46947589;

// The alias count is fixed at 3, so every alias array passed in needs exactly three entries. Class
// number and superclass are the same for all four classes.
OM::ClassRegistration Registration(const char* name, const char* const* aliases, OM::ClassIdentifier* id,
                                   OM::CreateCallback create, OM::SizeFunction size, unsigned checksum, int count,
                                   const OM::AttributeDescriptor* attributes, int module_count) {
  OM::ClassRegistration r;
  r.name = name;
  r.alias_count = 3;
  r.aliases = aliases;
  r.class_id = id;
  r.class_number = 1000;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = "Kora::ES_base_parameter";
  r.schema_module = "Kora::ES";
  r.module_version = module_count;
  r.create = create;
  r.size = size;
  r.checksum = checksum;
  return r;
}

const char* const kAcomAliases[] = {"ACOM_parameter", "ACOM", "Kora::ACOM"};
const char* const kTolcomAliases[] = {"TOLCOM_parameter", "TOLCOM", "Kora::TOLCOM"};
const char* const kCalculatorAliases[] = {"CALCULATOR_parameter", "CALCULATOR", "Kora::CALCULATOR"};
const char* const kMtableAliases[] = {"MTABLE_parameter", "MTABLE", "Kora::MTABLE"};

// The two entries must match the attribute count of 2 in the ACOM registration.
const OM::AttributeDescriptor kAcomAttributes[] = {
    {&ACOM_parameterClassId, &ACOM_parameter::m_activeFilterAttId, "m_activeFilter", nullptr, nullptr, 1002,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ACOM_parameter::m_activeFilter>},
    {&ACOM_parameterClassId, &ACOM_parameter::last_applicationAttId, "last_application", nullptr, nullptr, 1001,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ACOM_parameter::last_application>},
};

OM::ClassRegistrant g_acom(Registration("Kora::ACOM_parameter", kAcomAliases, &ACOM_parameterClassId,
                                        OM::Object::CustomConstructObjectFunction<ACOM_parameter>,
                                        OM::Object::SizeOfObjectFunction<ACOM_parameter>, 1999026314u, 2,
                                        kAcomAttributes, 4));
OM::ClassRegistrant g_tolcom(Registration("Kora::TOLCOM_parameter", kTolcomAliases, &TOLCOM_parameterClassId,
                                          OM::Object::CustomConstructObjectFunction<TOLCOM_parameter>,
                                          OM::Object::SizeOfObjectFunction<TOLCOM_parameter>, kEmptyClassChecksum, 0,
                                          nullptr, 1));
OM::ClassRegistrant g_calculator(Registration("Kora::CALCULATOR_parameter", kCalculatorAliases,
                                              &CALCULATOR_parameterClassId,
                                              OM::Object::CustomConstructObjectFunction<CALCULATOR_parameter>,
                                              OM::Object::SizeOfObjectFunction<CALCULATOR_parameter>,
                                              kEmptyClassChecksum, 0, nullptr, 1));
OM::ClassRegistrant g_mtable(Registration("Kora::MTABLE_parameter", kMtableAliases, &MTABLE_parameterClassId,
                                          OM::Object::CustomConstructObjectFunction<MTABLE_parameter>,
                                          OM::Object::SizeOfObjectFunction<MTABLE_parameter>, kEmptyClassChecksum, 0,
                                          nullptr, 1));

// ---- Record helpers over one entity ------------------------------------------------------------

int Count(tag_t e, int key) { return rm503(&e, &key); }
// Items are numbered from 1. Callers compare the item with the record's count before reading.
int ReadInt(tag_t e, int item) {
  int v = 0;
  const int one = 1;
  rm402(&e, &kIntKey, &item, &one, &v);
  return v;
}
double ReadReal(tag_t e, int item) {
  double v = 0.0;
  const int one = 1;
  rm403(&e, &kRealKey, &item, &one, &v);
  return v;
}
// Overwrites an existing item, so the record must have been grown with EnsureItems first.
void WriteReal(tag_t e, int item, double value) {
  const int one = 1;
  rm413(&e, &kRealKey, &item, &one, &value);
}
// An empty list leaves the record alone instead of making a call with a count of zero.
void AppendInts(tag_t e, const std::vector<int>& values) {
  const int n = static_cast<int>(values.size());
  if (n > 0) rm202(&e, &kIntKey, &n, values.data());
}
void AppendReals(tag_t e, const std::vector<double>& values) {
  const int n = static_cast<int>(values.size());
  if (n > 0) rm203(&e, &kRealKey, &n, values.data());
}
// Grows a record to at least `items` items (zeros).
void EnsureItems(tag_t e, int key, int items) {
  // The record is never shortened. Asking for 42 items when 39 exist adds 3, and a longer record
  // stays as it is.
  const int missing = items - Count(e, key);
  if (missing > 0) rm207(&e, &key, &missing);
}

// Word 1139 is packed for the record and unpacked again afterwards.
int PackedWord1139() {
  // mbtcl changes its argument in place, so it works on a copy and the block keeps the unpacked
  // word.
  int word = acom.word(1139);
  const int pack = 3;
  mbtcl(&word, &pack);
  return word;
}

// The integer item of record 2 and the acom word it mirrors.
int AcomWordOfItem(int item) {
  if (item <= 49) return 1119 + item;
  if (item == 50) return 1169;
  if (item <= 86) return 1120 + item;
  if (item <= 89) return item == 87 ? 420 : (item == 88 ? 422 : 423);
  return 1209;
}

std::vector<int> AcomIntItems() {
  std::vector<int> items;
  // Item 20 is word 1139 (1119 + 20), the one that is stored packed.
  for (int i = 1; i <= 90; ++i) items.push_back(i == 20 ? PackedWord1139() : acom.word(AcomWordOfItem(i)));
  return items;
}

// A null tag passes, since the record may hold one. Otherwise the tag must not be an occurrence
// and must lie in the same part as the parameter object itself.
void CheckTagForWrite(tag_t parameter, tag_t tag) {
  if (tag == NULL_TAG) return;
  if (OCC_is_occurrence(tag)) {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_OCCURRENCE_WRITE, "Attempt to write illegally to occurrence tag %u", tag);
  }
  if (PART_ask_part_of_object(tag) != PART_ask_part_of_object(parameter)) {
    ERROR_internal(__FILE__, __LINE__, "Entity %u is not in the work part", tag);
  }
}

}  // namespace

// ---- ACOM ----------------------------------------------------------------------------------------

void ACOM_parameter::UpdateCommonFromEntity() {
  const tag_t e = GetTag();
  const int n = Count(e, kIntKey);
  // Items past 90 have no word to go to and are ignored; a shorter record leaves the remaining
  // words as they were.
  for (int item = 1; item <= std::min(n, 90); ++item) {
    // Items 8, 24, 26, 28 and 29 are not loaded; word 1141 keeps its value.
    if (item == 8 || item == 24 || item == 26 || item == 28 || item == 29 || item == 22) continue;
    const int value = ReadInt(e, item);
    if (item == 50) {
      const int dummy_mesw = value;
      // Item 50 is never copied. It is compared with word 1169, and only when checking is on, so
      // that word must already be right before the load.
      if (MACH__checking_level != 0 && dummy_mesw != acom.word(1169)) {
        ERROR_assertion_failed(__FILE__, __LINE__, "dummy_mesw == acom_1.mesw");
      }
      continue;
    }
    acom.word(AcomWordOfItem(item)) = value;
  }
  if (n < 90) {
    // A record of an older layout gains one item, and the block the value of the newest layout.
    const int one = 1;
    rm207(&e, &kIntKey, &one);
    // Word 1209 is the one item 90 maps to, so the next write stores this 2 in the record.
    acom.word(1209) = 2;
  }

  const int m = Count(e, kRealKey);
  // Items 1 to 25 fill doubles 119 to 143.
  for (int item = 1; item <= std::min(m, 25); ++item) acom.real(118 + item) = ReadReal(e, item);
  // Item 26 breaks the run and goes to double 117, just as the write and es5350 place it.
  if (m >= 26) acom.real(117) = ReadReal(e, 26);
  // Records of older layouts gain the items of the newer ones (12 register items, then the 4
  // items of doubles 183 to 186), and the block their starting values.
  if (m < 27) {
    // The added items become 27 to 38, the calculator registers that es5355 reads. The count m
    // isn't refreshed, so a record of 26 items also takes the branch below and ends at 26 + 12 + 4
    // = 42.
    const int twelve = 12;
    rm207(&e, &kRealKey, &twelve);
    // Replaces the value that item 5 has just loaded into double 123.
    acom.real(123) = acom.real(5);
  }
  if (m >= 39) {
    // Items 39 to 42 land in doubles 183 to 186. Items 27 to 38 are passed over because no double
    // of the block mirrors them.
    for (int item = 39; item <= std::min(m, 42); ++item) acom.real(144 + item) = ReadReal(e, item);
  } else {
    const int four = 4;
    rm207(&e, &kRealKey, &four);
    // The same four starting values that es5350 gives a new object.
    const double defaults[4] = {0.0, 0.0, 1.0, 0.0};
    for (int i = 0; i < 4; ++i) acom.real(183 + i) = defaults[i];
  }
  // Word 1162 is where item 43 was loaded, so this must come after the item loop.
  acom.word(1162) = 0;

  const int t = Count(e, kTagKey);
  // Starting from null means that items a short record lacks read as null tags.
  tag_t tags[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
  if (t > 0) {
    const int first = 1, count = std::min(t, 3);
    rm404(&e, &kTagKey, &first, &count, tags);
    // The coordinate system the record names is its own part's, whichever part is at work. The
    // part files its own pair, which is newer than the record whenever it has one: the record
    // fills it only for a part from a file older than that.
    const tag_t part = PART_ask_part_of_object(e);
    // Decided once, before either setter runs. Asked again after the matrix was set, it would come
    // out true and the third tag would be dropped.
    const bool part_has_wcs = WCS_ask_tag_of_part(part) != NULL_TAG || WCS__ask_matrix_tag_of_part(part) != NULL_TAG;
    if (!part_has_wcs) WCS__set_matrix_tag_of_part(part, tags[0]);
    // Word 1164 also receives item 45 in the loop above, and the tag replaces that value.
    if (t >= 2) acom.word(1164) = static_cast<int>(tags[1]);
    if (t >= 3 && !part_has_wcs) WCS_set_tag_of_part(part, tags[2]);
  }

  // A negative value stands for unset and becomes a quarter inch: 0.25 * 25.4 = 6.35 when word
  // 1169 is 1, otherwise 0.25.
  if (acom.real(121) < 0.0) acom.real(121) = acom.word(1169) == 1 ? 0.25 * 25.4 : 0.25;
  // Doubles 133 and 131 come from items 15 and 13, so both must be loaded before this test.
  if (acom.real(133) < EQ_ask_number_tolerance()) acom.real(133) = acom.real(131);
  // Overrides whatever item 3 brought in.
  acom.word(1122) = 2;
}

void ACOM_parameter::UpdateEntityFromCommon() {
  const tag_t e = GetTag();
  const tag_t part = PART_ask_part_of_object(e);
  const tag_t matrix = WCS__ask_matrix_tag_of_part(part);
  const tag_t wcs = WCS_ask_tag_of_part(part);
  // Both tags are checked before the first record is touched, so a refused tag doesn't leave the
  // entity half written.
  CheckTagForWrite(e, matrix);
  CheckTagForWrite(e, wcs);

  // rm412 below overwrites all 90 items in one call, so the record has to reach that length first.
  EnsureItems(e, kIntKey, 90);
  std::vector<int> ints = AcomIntItems();
  const int first = 1, ninety = 90;
  rm412(&e, &kIntKey, &first, &ninety, ints.data());

  EnsureItems(e, kRealKey, 42);
  // Items 27 to 38 are deliberately not among those written. They hold stored register values that
  // the block doesn't carry, and es5355 still needs them.
  for (int item = 1; item <= 25; ++item) WriteReal(e, item, acom.real(118 + item));
  WriteReal(e, 26, acom.real(117));
  for (int item = 39; item <= 42; ++item) WriteReal(e, item, acom.real(144 + item));

  EnsureItems(e, kTagKey, 3);
  // The order must match the load: matrix, the tag for word 1164, coordinate system. The middle
  // one is written as null.
  const tag_t values[3] = {matrix, NULL_TAG, wcs};
  const int none = 0, one = 1;
  for (int item = 1; item <= 3; ++item) rm434(&e, &kTagKey, &none, &item, &one, &one, &values[item - 1]);
}

int ACOM_parameter::check_validity() {
  ES_base_parameter::check_validity();
  // The object's soundness is that of the block behind it.
  return ES__check_global_common(GetTag());
}

// Delegates, so both ways of loading move the stored text in the same manner.
void ACOM_parameter::post_load() { cascade_post_load(); }

// Moves the application name from the object to the part head. Clearing the attribute at the end
// makes this a one-time step: a further call finds null and returns early.
void ACOM_parameter::cascade_post_load() {
  ES_base_parameter::cascade_post_load();
  if (last_application == nullptr) return;
  const tag_t part = PART_ask_part_of_object(GetTag());
  if (part == NULL_TAG) {
    // Checked whatever the checking level: the text would have nowhere to go.
    SYSLOG_write("Always condition false: rmPart != NULL\n");
    ERROR_raise(__FILE__, __LINE__, ERROR_CODE_ASSERTION, "Always condition false: %s", "rmPart != NULL");
  }
  PART_HEAD_set_last_application(part, last_application);
  // The attribute is cleared last because the call before it still reads the text.
  OM_set_text(this, last_applicationAttId, nullptr);
}

// A null attribute becomes an empty string, because a std::string can't be built from a null
// pointer.
std::string ACOM_parameter::GetActiveFilter() const { return m_activeFilter ? m_activeFilter : ""; }

void ACOM_parameter::SetActiveFilter(const char* text) { OM_set_text(this, m_activeFilterAttId, text); }

// ---- TOLCOM --------------------------------------------------------------------------------------

void TOLCOM_parameter::UpdateCommonFromEntity() {
  const tag_t e = GetTag();
  int n = Count(e, kIntKey);
  // Brings older, longer records down to 180 items. A record of 205 items first loses items 6 to
  // 15, leaving 195, and then items 181 to 195.
  if (n > 180) {
    if (n > 200) {
      // Items 6 to 15 of an old layout hold the text.
      if (RM_ask_string_element_count(e, kTextKey) == 0) {
        // Ten 4-byte words hold the 40 characters. They are saved to the text record before the
        // items are removed, and only when no text record exists yet, so newer text isn't
        // overwritten.
        int words[10];
        const int six = 6, ten = 10;
        rm402(&e, &kIntKey, &six, &ten, words);
        RM_write_string_record(e, kTextKey, 40, reinterpret_cast<const char*>(words));
      }
      const int six = 6, ten = 10;
      rm222(&e, &kIntKey, &six, &ten);
      n -= 10;
    }
    if (n > 180) {
      // Counted after the embedded text is gone, when the items that stay have moved to their
      // final positions.
      const int from = 181, extra = n - 180;
      rm222(&e, &kIntKey, &from, &extra);
      n = 180;
    }
  }
  if (n > 0) {
    const int first = 1;
    // Reads just the items present, so with a short record the remaining words of the block keep
    // their values.
    rm402(&e, &kIntKey, &first, &n, &TOLCOM.word(101));
  }
  // The text starts right behind the integers: words 101 to 280 end where byte 281 * 4 = 1124
  // begins.
  RM_read_string_record(e, kTextKey, 40, TOLCOM.text(1124, 40));
  // No more than 50 doubles are taken, the number the write stores.
  const int reals = std::min(Count(e, kRealKey), 50);
  if (reals > 0) {
    const int first = 1;
    rm403(&e, &kRealKey, &first, &reals, &TOLCOM.real(0));
  }
}

void TOLCOM_parameter::UpdateEntityFromCommon() {
  const tag_t e = GetTag();
  const int first = 1, ints = 180, reals = 50;
  // The three lengths, 180 integers, 40 characters and 50 doubles, are the limits the load
  // applies.
  EnsureItems(e, kIntKey, 180);
  rm412(&e, &kIntKey, &first, &ints, &TOLCOM.word(101));
  RM_write_string_record(e, kTextKey, 40, TOLCOM.text(1124, 40));
  EnsureItems(e, kRealKey, 50);
  rm413(&e, &kRealKey, &first, &reals, &TOLCOM.real(0));
  // The load reads no tags for this class, so the written entity keeps none.
  RM_delete_all_relationships(e, kTagKey);
}

}  // namespace Kora

using namespace Kora;

// ---- Module initialisations and creation ------------------------------------------------------------

void MTABLE_parameter_register_class() { RM_set_type_class_mapping(53, 19, "Kora::MTABLE_parameter"); }
void CALCULATOR_parameter_register_class() { RM_set_type_class_mapping(53, 32, "Kora::CALCULATOR_parameter"); }
// The subtype and name pairs in these mappings must agree with ClassOfSubtype below. TOLCOM has no
// such mapping, and es5302 makes up for it.
void ACOM_parameter_register_class() { RM_set_type_class_mapping(53, 20, "Kora::ACOM_parameter"); }

namespace {

// Returns null for a subtype it doesn't know, which es5302 reports as an error. Subtype 17 is
// absent because its class comes from the character-set library. The names are looked up in the
// class registry, so they must match the registered ones exactly.
const char* ClassOfSubtype(int subtype) {
  switch (subtype) {
    case 13:
      return "Kora::Solid::Parameter";
    case 14:
      return "Kora::Solid::ColorParameter";
    case 16:
      return "Kora::Annot::DimensionParameter";
    case 19:
      return "Kora::MTABLE_parameter";
    case 20:
      return "Kora::ACOM_parameter";
    case 22:
      return "Kora::LAYER_parameter";
    case 25:
      return "Kora::MDL_BND_parameter";
    case 30:
      return "FPPARM_parameter";
    case 32:
      return "Kora::CALCULATOR_parameter";
    case 33:
      return "Kora::DWG_member_view_parameter";
    case 34:
      return "Kora::TOLCOM_parameter";
    case 35:
      return "HIDL_hidl_parameter";
    case 36:
      return "Kora::QKFONT_table_parameter";
    case 37:
      return "HIDL_rpi_parameter";
    case 38:
      return "Kora::DWG_control_parameter";
    case 39:
      return "Kora::SX_parameter";
    case 40:
      return "Kora::ANNOT_retain_parameter";
    case 41:
      return "SFEM_main";
    case 42:
      return "Kora::Annot::Root";
    case 43:
      return "Kora::CRV_COMB_parameter";
    case 44:
      return "Kora::DRAWINGS_root";
    case 45:
      return "Kora::MODELING";
    default:
      return nullptr;
  }
}

// The class of the character-set parameter object: the character-set library names it through
// the interface it registers.
OM::ClassIdentifier CharacterSetParameterClass() {
  auto* api = System::LibraryCallbackRegistrant::Find<System::libkanji>(System::LIBKANJI_INTERFACE_NAME);
  // The assertion fires only with checking on. The next line reports the same condition at any
  // level, before the pointer is used.
  if (MACH__checking_level > 0 && api == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "api != nullptr");
  if (api == nullptr) ERROR_internal(__FILE__, __LINE__, "No character-set library for parameter subtype 17");
  return api->AskParameterClass();
}

}  // namespace

void es5302(const int* subtype, tag_t* tag) {
  *tag = NULL_TAG;
  // For the character-set subtype this text serves only the error message and keeps the null test
  // from firing; the class id comes from the library's interface.
  const char* class_name = *subtype == kCharacterSetSubtype ? "libkanji" : ClassOfSubtype(*subtype);
  if (class_name == nullptr) {
    ERROR_internal(__FILE__, __LINE__, "Invalid display parameter subtype: %u", static_cast<unsigned>(*subtype));
  }
  const OM::ClassIdentifier class_id =
      *subtype == kCharacterSetSubtype ? CharacterSetParameterClass() : OM_lookup_class(class_name);
  // An id of zero means that the class name was known but nothing has registered it.
  if (class_id == 0) {
    // The library that defines this class is not part of this host.
    ERROR_internal(__FILE__, __LINE__, "Parameter class %s of subtype %d is not registered", class_name, *subtype);
  }
  OM::Object* object = OM_create_object(class_id);
  *tag = RM_init_entity_with_subtype(object, RM_ask_current_part(), *subtype);
  // Classes without a type mapping of their own (TOLCOM) still are parameter objects.
  if (RM_ask_entity_type(*tag) != kParameterType) {
    OM_set_int(object, RM_entity::m_entityTypeAttId, kParameterType);
    OM_set_int(object, RM_entity::m_entitySubtypeAttId, *subtype);
  }
}

// Creates the ACOM object, puts the starting values into the block and then copies the block into
// fresh records. The values have to be set before the items are collected, or the records would
// keep what the block held earlier.
void es5350(tag_t* tag) {
  const int subtype = 20;
  es5302(&subtype, tag);
  acom.word(1209) = 2;
  const double defaults[4] = {0.0, 0.0, 1.0, 0.0};
  for (int i = 0; i < 4; ++i) acom.real(183 + i) = defaults[i];
  // Words 1120, 1121 and 1123 are items 1, 2 and 4.
  acom.word(1120) = -1;
  acom.word(1121) = -1;
  acom.word(1123) = -1;
  AppendInts(*tag, AcomIntItems());
  std::vector<double> reals;
  // Builds 42 items in record order: 25 from doubles 119 to 143, one from 117, 12 zeros and four
  // from 183 to 186.
  for (int d = 119; d <= 143; ++d) reals.push_back(acom.real(d));
  reals.push_back(acom.real(117));
  // These zeros hold the places of items 27 to 38. Without them double 183 would be stored as item
  // 27 instead of 39.
  reals.insert(reals.end(), 12, 0.0);
  for (int d = 183; d <= 186; ++d) reals.push_back(acom.real(d));
  AppendReals(*tag, reals);
  const tag_t nulls[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
  const int three = 3, none = 0;
  // Three null tags give the record its full length, so later writes can replace items one at a
  // time.
  rm204(tag, &kTagKey, &none, &three, nulls);
}

// Loads the work part in a fixed sequence: annotation roots, then all parameter objects, then
// substitutes for what is missing. Without a work part nothing happens and the blocks keep their
// contents.
void es5301() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  const std::optional<RM_part> rm_part = RM_ask_rm_part(part);

  // The annotation chain: its roots load the annotation settings.
  bool annotation_chain_used = false;
  if (rm_part) {
    const std::vector<tag_t> chain = rm_part->AskEntityTypeChain(RM_TYPE_CHAIN_ANNOTATION);
    annotation_chain_used = !chain.empty();
    for (tag_t tag : chain) {
      // The cast gives null for chain members that aren't annotation roots, and those are passed
      // over.
      if (auto* root = dynamic_cast<Annot::Root*>(TAG_ask_pointer_of_tag(tag))) root->UpdateCommonFromEntity();
    }
  }

  std::vector<tag_t> parameters;
  tag_t e = NULL_TAG;
  // The objects are gathered first and loaded afterwards, so the walk doesn't depend on what
  // loading does to them. The cursor starts as null and comes back null at the end.
  for (es0064(&part, &kParameterType, &e); e != NULL_TAG; es0064(&part, &kParameterType, &e)) parameters.push_back(e);
  std::set<int> subtypes;
  for (tag_t e : parameters) {
    const int subtype = RM_ask_entity_subtype(e);
    // Recorded for every object, whether or not it can load itself, since the tests below ask only
    // whether a subtype is present.
    subtypes.insert(subtype);
    if (auto* p = dynamic_cast<ES_base_parameter*>(TAG_ask_pointer_of_tag(e))) p->UpdateCommonFromEntity();
    // Objects of that older layout are converted by the part library.
    if (subtype == 23) Part::AskConversionRoot(part)->AddObject(e);
  }
  if (parameters.empty() || subtypes.count(33) == 0) es5373();
  // A part without a line-font table starts from the default line fonts.
  if (subtypes.count(36) == 0) {
    // es5383 fills the new entity from the block, so the default fonts have to be current before
    // it runs.
    LFD_make_qk_dflt_line_font_def_current(true);
    tag_t line_fonts = NULL_TAG;
    es5383(&line_fonts);
  }
  if (subtypes.count(39) == 0) sx_save_sxlparms_from_cd();
  // A part without solid-modelling parameters gets them from the modelling library's tolerances.
  if (subtypes.count(13) == 0) {
    // The tolerances go into the block before the parameter object is created and handled.
    MODL_ask_aprox_tols(&srfc1.real(0), &srfc1.real(1));
    tag_t solid_parameters = NULL_TAG;
    es5356(&solid_parameters);
    es5358(&solid_parameters);
  }
  // Uses the answer taken before the parameters were loaded. An annotation root is created only if
  // the chain was empty then.
  if (!annotation_chain_used) ANNOT_create_root();
  if (!rm_part || rm_part->GetHeadInEntityTypeChains(RM_TYPE_CHAIN_DRAWINGS) == NULL_TAG) DRAWINGS_create_root();
}

// Turns the calculator's twelve stored registers into named expressions. The names come from the
// calculator object, the values from items 27 to 38 of the part's subtype 20 object. A non-zero
// first integer item ends the conversion at once.
void es5355(const tag_t* calculator) {
  const tag_t calc = *calculator;
  const int xprcnt = Count(calc, kIntKey) > 0 ? ReadInt(calc, 1) : 0;
  KORA_ASSERT(xprcnt == 0);
  if (xprcnt != 0) return;
  const tag_t part = PART_ask_part_of_object(calc);
  tag_t acom_object = RM_cycle_entities_by_type(part, kParameterType);
  while (acom_object != NULL_TAG && RM_ask_entity_subtype(acom_object) != 20) {
    acom_object = RM_next_entity_of_type(acom_object);
  }
  // Twelve names of three characters each make up the 36.
  RM_read_string_record(calc, kTextKey, 36, cmpute.text(0, 36));
  ca53();
  // With fewer than 38 doubles the record has no complete set of registers, so there is nothing to
  // convert.
  if (acom_object == NULL_TAG || Count(acom_object, kRealKey) < 38) return;
  double registers[12];
  const int first = 27, twelve = 12;
  rm403(&acom_object, &kRealKey, &first, &twelve, registers);
  const double tolerance = EQ_ask_number_tolerance();
  // If all twelve are zero within tolerance, no expressions are made. A single larger value is
  // enough to convert all of them, zeros included.
  if (std::all_of(registers, registers + 12, [&](double v) { return std::fabs(v) <= tolerance; })) return;
  const char* names = cmpute.text(0, 36);
  // Runs from the last register to the first; name i starts at 3 * i - 3, so register 12 is at
  // character 33.
  for (int i = 12; i >= 1; --i) {
    std::string name(names + 3 * i - 3, 3);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Lower-cased after the padding is trimmed, so "AB " gives an expression that starts with
    // "ab=".
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string text = name + "=" + EXP_format_value(registers[i - 1]);
    tag_t expression = NULL_TAG;
    // A failure is logged and the loop goes on, so one bad register doesn't stop the others.
    if (EXP_create_exp(part, text.c_str(), &expression) != 0) {
      SYSLOG_write(("exp conversion: failed to convert calc register: " + text + "\n").c_str());
    }
  }
}

// Rewrites a calculator function as an expression by taking the first six characters as its name
// and inserting an equals sign after them. "ABCDEFX+1" becomes "abcdef=x+1", and "AB    X+1"
// becomes "ab    =x+1".
void cal_fnct_to_exp(const char* text, const int* length) {
  // A negative length counts as zero, and text beyond 769 characters is ignored.
  const int n = std::min(std::max(*length, 0), 769);
  std::string out;
  int copied = 0;
  bool checking = true;
  bool valid = false;
  for (int i = 0; i < n; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // Skips white space only until the first character is copied. Later blanks are kept, since
    // they fill out the six-character name.
    if (copied == 0 && std::isspace(static_cast<unsigned char>(c))) continue;
    if (checking && copied < 6) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'') {
        valid = true;
      } else if (c == '#') {
        // A '#' within the name drops the whole text without a message. Once another character has
        // ended the name, a '#' is copied like the rest.
        return;
      } else {
        checking = false;
      }
    }
    out += c;
    if (++copied == 6) out += '=';
  }
  // Text without a single name character at the start produces no expression.
  if (!valid) return;
  tag_t expression = NULL_TAG;
  // Created in the work part, whereas the registers go into the calculator's own part.
  if (EXP_create_exp(CONTEXT_ask_work_part(), out.c_str(), &expression) != 0) {
    SYSLOG_write(("exp conversion: failed to convert user defined calc register: " + out + "\n").c_str());
  }
}

tag_t ES_ask_solid_parameter_entity(tag_t part) {
  const tag_t first = ES_cycle_entities_by_subtype(part, kParameterType, 13, NULL_TAG);
  // The second search runs only if there was a first hit, because continuing from a null tag would
  // start the cycle again. More than one object is merely noted, and the first is returned all the
  // same.
  if (first != NULL_TAG && ES_cycle_entities_by_subtype(part, kParameterType, 13, first) != NULL_TAG) {
    ERROR_note(__FILE__, __LINE__, "More than one Solid::Parameter object in part[%d]", static_cast<int>(part));
  }
  return first;
}
