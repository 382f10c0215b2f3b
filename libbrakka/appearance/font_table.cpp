// The font table entity of a part, its font entries and the font table parameter: their classes,
// the table's own operations and the conversion of the older string-record storage.
#include <es_parameters.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <qkfont.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier QKFONT_entryClassId = 0;
OM::ClassIdentifier QKFONT_tableClassId = 0;
OM::ClassIdentifier QKFONT_table_parameterClassId = 0;
OM::AttributeId QKFONT_entry::m_fontNameAttId;
OM::AttributeId QKFONT_entry::m_fontTypeAttId;
OM::AttributeId QKFONT_table::m_fontsAttId;

namespace {

const char* const kEntryClassName = "Kora::QKFONT_entry";
const char* const kModuleNames[] = {"QKFONT"};
const char* const kEntryAliases[] = {"QKFONT_entry"};
const char* const kTableAliases[] = {"QKFONT_table"};
const char* const kParameterAliases[] = {"QKFONT_table_parameter"};
const int64_t kEmptyType = QKFONT_EMPTY;

const OM::AttributeDescriptor kEntryAttributes[] = {
    {&QKFONT_entryClassId, &QKFONT_entry::m_fontNameAttId, "m_fontName", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_ONE, OM_ATT_FLAG_TEXT, 0, OM::AccessMember<&QKFONT_entry::m_fontName>},
    {&QKFONT_entryClassId, &QKFONT_entry::m_fontTypeAttId, "m_fontType", &kEmptyType, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QKFONT_entry::m_fontType>},
};
const OM::AttributeDescriptor kTableAttributes[] = {
    {&QKFONT_tableClassId, &QKFONT_table::m_fontsAttId, "m_fonts", nullptr, &kEntryClassName, 1, OM_ATT_REFERENCE,
     OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&QKFONT_table::m_fonts>},
};

const OM::SchemaModule kModule{"Kora::QKFONT", 1, kModuleNames, 1};

OM::ClassRegistration Registration(const char* name, const char* const* aliases, OM::ClassIdentifier* id,
                                   const char* superclass, int count, const OM::AttributeDescriptor* attributes,
                                   OM::CreateCallback create, OM::SizeFunction size) {
  return OM::ModuleClassRegistration(kModule, name, aliases, id, 1, superclass, count, attributes, create, size);
}

OM::ClassRegistrant g_entry(Registration("Kora::QKFONT_entry", kEntryAliases, &QKFONT_entryClassId,
                                         "Kora::OM::SubObject", 2, kEntryAttributes,
                                         OM::Object::CustomConstructObjectFunction<QKFONT_entry>,
                                         OM::Object::SizeOfObjectFunction<QKFONT_entry>));
OM::ClassRegistrant g_table(Registration("Kora::QKFONT_table", kTableAliases, &QKFONT_tableClassId,
                                         "Kora::RM_entity", 1, kTableAttributes,
                                         OM::Object::CustomConstructObjectFunction<QKFONT_table>,
                                         OM::Object::SizeOfObjectFunction<QKFONT_table>));
OM::ClassRegistrant g_parameter(Registration("Kora::QKFONT_table_parameter", kParameterAliases,
                                             &QKFONT_table_parameterClassId, "Kora::ES_base_parameter", 0, nullptr,
                                             OM::Object::CustomConstructObjectFunction<QKFONT_table_parameter>,
                                             OM::Object::SizeOfObjectFunction<QKFONT_table_parameter>));

void CheckAssertion(bool holds, const char* expression) {
  if (MACH__checking_level > 0 && !holds) ERROR_report_assertion(__FILE__, __LINE__, "%s", expression);
}

// Type "any" becomes the type of the first host font of exactly that name.
QKFONT_font_type_t ResolveAnyType(const UString& name, QKFONT_font_type_t type) {
  if (type != QKFONT_ANY) return type;
  CheckAssertion(false, "type != QKFONT_ANY");
  for (const auto& font : Vuvorov::FontList::GetAllFonts()) {
    if (font.name == name) return font.type;
  }
  ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_BAD_TYPE, "Font type 'Any' is not valid");
}

[[noreturn]] void RaiseIndexOutOfRange(int number) {
  ERROR_raise(__FILE__, __LINE__, OM_ERR_INDEX_OUT_OF_RANGE, "Font number %d is out of range", number);
}

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

// ---- Entries ------------------------------------------------------------------------------------

QKFONT_entry::QKFONT_entry(OM::ClassIdentifier class_id, void* argument) : OM::SubObject(class_id, argument) {}
QKFONT_entry::~QKFONT_entry() = default;

void QKFONT_entry::InitCreate(const UString& name, QKFONT_font_type_t type) {
  OM::OM__log(this);
  m_fontType = type;
  if (type == QKFONT_QV) {
    SetFontNameInternal(name);
  } else {
    SetFontName(name);
  }
}

void QKFONT_entry::SetFontName(const UString& name) {
  OM::OM__log(this);
  SetFontNameInternal(m_fontType == QKFONT_STANDARD ? Vuvorov::FontList::GetFamilyNameFromDisplayName(name) : name);
}

UString QKFONT_entry::GetFontName() const {
  const UString stored = GetFontNameInternal();
  return m_fontType == QKFONT_STANDARD ? Vuvorov::FontList::GetDisplayNameFromFamilyName(stored) : stored;
}

UString QKFONT_entry::GetFontNameInternal() const { return UString(m_fontName != nullptr ? m_fontName : ""); }

void QKFONT_entry::SetFontNameInternal(const UString& name) { OM_set_text(this, m_fontNameAttId, name.utf8_str()); }

void QKFONT_entry::SetFontType(QKFONT_font_type_t type) {
  if ((askOmFlags() & OM_OBJECT_FLAG_LOGGED) == 0) OM::OM__log(this);
  OM_set_int(this, m_fontTypeAttId, type);
}

QKFONT_entry* QKFONT_entryFactory::Create(const UString& name, QKFONT_font_type_t type) {
  auto* entry = static_cast<QKFONT_entry*>(OM_create_object(QKFONT_entryClassId));
  entry->InitCreate(name, type);
  return entry;
}

// ---- The table ----------------------------------------------------------------------------------

QKFONT_table::QKFONT_table(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
QKFONT_table::~QKFONT_table() = default;

int QKFONT_table::GetNumFonts() const { return m_fonts.Length(); }

QKFONT_entry* QKFONT_table::GetFontElem(int index) const { return static_cast<QKFONT_entry*>(m_fonts.Get(index)); }

void QKFONT_table::SetFontElem(int index, QKFONT_entry* entry) {
  if (entry != nullptr) {
    // An entry lives and is filed with the table that holds it.
    OM_set_owning_part(entry, OM_ask_owning_part(this));
    OM_set_object_owner(entry, this);
  }
  m_fonts.SetValue(index, entry);
}

void QKFONT_table::SetNumFonts(int count) { OM_vset_array_length(this, m_fontsAttId, count, 0); }

void QKFONT_table::AddFont(int number, const UString& name, QKFONT_font_type_t type) {
  type = ResolveAnyType(name, type);
  if (number > QKFONT_MAX_FONTS) {
    SYSLOG_write("QKFONT full, cannot add any more fonts.\n");
    return;
  }
  const int length = GetNumFonts();
  if (number >= 1 && number <= length) {
    EditFont(number, name, type);
    return;
  }
  if (number < 1) {
    // No slot can hold it: the rewrite refuses it.
    EditFont(number, name, type);
    return;
  }
  CheckAssertion(number == length + 1, "fontNumber == (length + 1)");
  QKFONT_entry* entry = QKFONT_entryFactory::Create(name, type);
  SetNumFonts(length + 1);
  SetFontElem(length, entry);
}

void QKFONT_table::EditFont(int number, const UString& name, QKFONT_font_type_t type) {
  type = ResolveAnyType(name, type);
  if (number < 1 || number > GetNumFonts()) RaiseIndexOutOfRange(number);
  QKFONT_entry* entry = GetFontElem(number - 1);
  if (entry == nullptr) return;
  OM::OM__log(entry);
  entry->SetFontType(type);
  entry->SetFontName(name);
}

UString QKFONT_table::GetFontName(int number) const {
  if (number < 1 || number > GetNumFonts()) return UString();
  const QKFONT_entry* entry = GetFontElem(number - 1);
  if (entry == nullptr || entry->GetFontType() == QKFONT_EMPTY) return UString();
  return entry->GetFontName();
}

bool QKFONT_table::GetFontType(int number, QKFONT_font_type_t* type) const {
  *type = QKFONT_EMPTY;
  if (number == 0) {
    *type = QKFONT_QV;
    return true;
  }
  if (number < 0 || number > GetNumFonts()) return false;
  const QKFONT_entry* entry = GetFontElem(number - 1);
  if (entry == nullptr) return false;
  *type = entry->GetFontType();
  return true;
}

void QKFONT_table::ConvertFTE() {
  const tag_t tag = GetTag();
  const int count = RM_ask_string_element_count(tag, QKFONT_OLD_NAME_RECORD);
  std::vector<UString> names;
  for (int i = 1; i <= count; ++i) {
    const std::string text = RM_read_string_element(tag, QKFONT_OLD_NAME_RECORD, i);
    names.push_back(IsBlank(text) ? UString() : UString::from_locale(text.c_str()));
  }
  if (MACH__checking_level > 0 && static_cast<int>(names.size()) < count) {
    ERROR_note(__FILE__, __LINE__, "Assertion failed: %s", "current == *numFonts");
  }
  const int added = std::min(count, QKFONT_MAX_FONTS);
  if (added > 0) {
    const int length = GetNumFonts();
    SetNumFonts(length + added);
    for (int i = 0; i < added && i < static_cast<int>(names.size()); ++i) {
      SetFontElem(length + i, QKFONT_entryFactory::Create(names[static_cast<size_t>(i)], QKFONT_QV));
    }
  }
  if (count > 0) rm221(&tag, &QKFONT_OLD_NAME_RECORD);
}

int QKFONT_table::check_validity() {
  RM_entity::check_validity();
  return implement_check_validity();
}

int QKFONT_table::implement_check_validity() {
  const tag_t part = PART_ask_part_of_object(GetTag());
  if (part == NULL_TAG || !PART_is_part_fully_loaded(part)) return 0;
  int tables = 0;
  for (tag_t t = RM_cycle_entities_by_type(part, QKFONT_TABLE_TYPE); t != NULL_TAG; t = RM_next_entity_of_type(t)) {
    if (TAG_ask_pointer_of_tag(t)->IsOfClass(QKFONT_tableClassId)) ++tables;
  }
  if (tables <= 1) return 0;
  ERROR_note(__FILE__, __LINE__, "QKFONT_table %u is not a singleton", static_cast<unsigned>(GetTag()));
  return 5;
}

void QKFONT_table::post_load() {
  RM_entity::post_load();
  implement_post_load();
}

// Converting old records on reading is no change of the part: a part only opened is not to be
// saved for it.
void QKFONT_table::implement_post_load() {
  Kora::Part::ScopedTransientMod transient(OM_ask_owning_part(this));
  ConvertFTE();
}

void QKFONT_table::cascade_post_load() { RM_entity::cascade_post_load(); }

// ---- The parameter ------------------------------------------------------------------------------

QKFONT_table_parameter::QKFONT_table_parameter(OM::ClassIdentifier class_id, void* argument)
    : ES_base_parameter(class_id, argument) {}
QKFONT_table_parameter::~QKFONT_table_parameter() = default;

void QKFONT_table_parameter::UpdateCommonFromEntity() {
  const tag_t tag = GetTag();
  es5385(&tag);
}

void QKFONT_table_parameter::UpdateEntityFromCommon() {
  const tag_t tag = GetTag();
  es5384(&tag);
}

}  // namespace Kora
