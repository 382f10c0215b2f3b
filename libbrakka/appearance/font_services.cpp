// The character font services of parts: finding and making a part's font table, adding,
// replacing and validating fonts, questions by number and name, default fonts, carrying font
// numbers across parts, clearing unused fonts, and the module's start-up.
#include "appearance/stroke_font_cache.h"
#include "appearance/font_services.h"

#include <kora/annot_fonts.h>
#include <kora/cgm_text.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rdebug.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/rm_type_chains.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cctype>
#include <set>

using namespace Kora;
using Kora::Vuvorov::FontList;
namespace Q = Kora::Qkfont;

namespace {

// Keeps a part's character fonts as numbered slots of a font table entity and finds, adds,
// replaces, maps and clears them. Slot numbers start at 1 and are what annotations store, so slots
// are blanked or refilled in place and keep their numbers; number 0 stands outside the table and
// counts as a stroke font. While a pattern is active, the name and type questions answer from the
// pattern's entries instead of the table, so several table functions call
// EndPatternDisplayIfActive first. QKFONT_init_module has to run before QKFONT_establish_fte,
// which asserts it. Stroke fonts are also loaded into the cache when they are stored.
bool g_module_started = false;
bool g_invalid_default_noted = false;

// Handed to the error decoder by QKFONT_init_module. The entry with code 0 and no text closes the
// list and must stay last.
const ERROR_message_s kMessages[] = {
    {1855000, "Name of font exceeds 132 characters"},
    {1855001, "Could not open the font binary file"},
    {1855002, "Font binary file is corrupted"},
    {1855003, "Could not find any fonts"},
    {1855004, "Bad binary file"},
    {1855005, "font list is not present"},
    {1855006, "Rune is not present in the font"},
    {1855007, "Two fonts exist which differ only by case"},
    {1855008, "Font name was not found in the character font directory"},
    {1855009, "Font library could not be read"},
    {1855010, "Font number is invalid"},
    {1855011, "Font name exceeds 16 characters."},
    {1855012, "Font head not initialised"},
    {0, nullptr},
};

// Reports only when checking is switched on, so callers still handle the failed case themselves
// after calling it.
void CheckAssertion(bool holds, const char* expression) {
  if (MACH__checking_level > 0 && !holds) ERROR_report_assertion(__FILE__, __LINE__, "%s", expression);
}

// Callers test the result for null and treat that as having no table, which covers the null tag as
// well.
QKFONT_table* TableOf(tag_t fte) {
  return fte != NULL_TAG ? OM::TagToTypedPointer<QKFONT_table>(fte, QKFONT_tableClassId) : nullptr;
}

int CountOf(tag_t fte) {
  const QKFONT_table* table = TableOf(fte);
  return table != nullptr ? table->GetNumFonts() : 0;
}

// Strips spaces only, and a name of nothing but spaces becomes empty. That is how the 16 blanks
// written by QKFONT_remove_unused come to count as a free slot. For "  AB " the first letter is at
// 2 and the last at 3, so 3 - 2 + 1 = 2 characters are kept.
UString TrimBlanks(const UString& name) {
  const std::string& s = name.str();
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return UString();
  return UString(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The stroke font list's own spelling of a name, empty when the list lacks it.
UString StrokeListName(const UString& name) {
  for (const UString& listed : FontList::GetStrokeFontNames()) {
    if (listed.equal_i(name)) return UString::from_locale(listed.utf8_str());
  }
  return UString();
}

// The name is reduced to its family first, so a display name passes as well as a bare family name.
bool IsFamily(const UString& name) {
  return !name.empty() && FontList::IsValidFamilyName(FontList::GetFamilyNameFromDisplayName(name));
}

// Whether font `number` of the table, whose name reads back as `shown`, is the one `name` names.
// A standard entry stores its family but reads back as the family's display name, so either
// name finds it.
bool NamesFont(const QKFONT_table* table, int number, const UString& shown, const UString& name) {
  if (shown.equal_i(name)) return true;
  QKFONT_font_type_t type = QKFONT_EMPTY;
  if (!table->GetFontType(number, &type) || type != QKFONT_STANDARD) return false;
  // Font numbers count from 1 while the table's elements count from 0, hence the - 1 here and at
  // the other GetFontElem calls.
  const QKFONT_entry* entry = table->GetFontElem(number - 1);
  return entry != nullptr && entry->GetFontNameInternal().equal_i(FontList::GetFamilyNameFromDisplayName(name));
}

bool TypesMatch(QKFONT_font_type_t requested, QKFONT_font_type_t type) {
  return requested == QKFONT_ANY || requested == type;
}

// Fills slots from count + 1 up to `last` with empty type-10 entries.
void FillEmptySlots(QKFONT_table* table, int last) {
  // With 3 fonts and last = 6 this adds slots 4, 5 and 6. When the table already reaches last,
  // nothing is added.
  for (int n = table->GetNumFonts() + 1; n <= last; ++n) table->AddFont(n, UString(), QKFONT_EMPTY);
}

// A slot of a damaged or partly loaded table may hold no entry, which a rewrite would leave
// alone: it is given an empty one first, so that what is written there is kept.
void GiveSlotAnEntry(QKFONT_table* table, int number) {
  // A number just past the end is left alone, since StoreFont's AddFont call creates that slot
  // itself.
  if (number < 1 || number > table->GetNumFonts() || table->GetFontElem(number - 1) != nullptr) return;
  Kora::OM::OM__log(table);
  table->SetFontElem(number - 1, QKFONT_entryFactory::Create(UString(), QKFONT_EMPTY));
}

// A font written into a target slot, loaded into the cache when it draws as strokes.
void StoreFont(QKFONT_table* table, int number, const UString& name, QKFONT_font_type_t type) {
  GiveSlotAnEntry(table, number);
  table->AddFont(number, name, type);
  if (type == QKFONT_QV) Q::LoadFont(name);
}

}  // namespace

// Clears the started flag too, so the next QKFONT_init_module call goes through the whole start-up
// again.
void Kora::Qkfont::ResetModuleForTests() {
  g_module_started = false;
  g_invalid_default_noted = false;
  ResetCacheForTests();
}

// ---- Tables of parts ------------------------------------------------------------------------------

tag_t QKFONT_ask_fte_tag_of_part(tag_t part) {
  if (part == NULL_TAG) {
    CheckAssertion(false, "FALSE");
    // A null part falls back to the work part after the assertion, so the function still gives an
    // answer when checking is off.
    part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return NULL_TAG;
  }
  for (tag_t t = RM_cycle_entities_by_type(part, QKFONT_TABLE_TYPE); t != NULL_TAG; t = RM_next_entity_of_type(t)) {
    // Entities of the type that do not resolve to a font table are skipped. The first that does is
    // the part's table, the same one QKFONT_delete_extra_entities keeps.
    if (TableOf(t) != nullptr) return t;
  }
  return NULL_TAG;
}

tag_t QKFONT_ask_fte_of_object(tag_t object) {
  if (object == NULL_TAG) return NULL_TAG;
  // An occurrence is exchanged for its prototype, so the table found is that of the part holding
  // the prototype and not that of the assembly.
  if (OCC_is_occurrence(object)) object = OCC_ask_prototype(object);
  const tag_t part = PART_ask_part_of_object(object);
  return part != NULL_TAG ? QKFONT_ask_fte_tag_of_part(part) : NULL_TAG;
}

tag_t QKFONT_establish_fte(tag_t part) {
  Q::EndPatternDisplayIfActive();
  CheckAssertion(g_module_started, "QKFONT_font_head != NULL");
  if (part == NULL_TAG) part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return NULL_TAG;
  // An existing table is returned as it is, so repeated calls do not give the part a second one.
  if (const tag_t fte = QKFONT_ask_fte_tag_of_part(part)) return fte;
  return RM_init_entity(OM_create_object(QKFONT_tableClassId), part);
}

int QKFONT_ask_fonts_of_part(tag_t part) {
  return part != NULL_TAG ? CountOf(QKFONT_ask_fte_tag_of_part(part)) : 0;
}

int QKFONT_ask_number_of_fonts(const tag_t* fte) { return fte != nullptr ? CountOf(*fte) : 0; }

// Creates the table if the part has none, then loads its stroke fonts into the cache. Standard
// fonts are skipped because they are not kept there.
void QKFONT_init_part(tag_t part) {
  Q::EndPatternDisplayIfActive();
  const tag_t fte = QKFONT_establish_fte(part);
  const QKFONT_table* table = TableOf(fte);
  if (table == nullptr) return;
  for (int n = 1; n <= table->GetNumFonts(); ++n) {
    QKFONT_font_type_t type = QKFONT_EMPTY;
    if (table->GetFontType(n, &type) && type == QKFONT_QV) Q::LoadFont(table->GetFontName(n));
  }
}

void QKFONT_convert_fte(tag_t part) {
  Q::EndPatternDisplayIfActive();
  QKFONT_table* table = TableOf(QKFONT_ask_fte_tag_of_part(part));
  if (table == nullptr) return;
  Kora::Part::ScopedTransientMod transient(part);
  for (int n = 1; n <= table->GetNumFonts(); ++n) {
    QKFONT_entry* entry = table->GetFontElem(n - 1);
    // Damaged slots without an entry are passed over. Only stroke names are lowered, so "Block"
    // becomes "block" while a standard family keeps its capitals.
    if (entry == nullptr || entry->GetFontType() != QKFONT_QV) continue;
    std::string name = entry->GetFontNameInternal().str();
    if (name.empty()) continue;
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which bytes above 127 would give where char is signed.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    entry->SetFontNameInternal(UString(name));
  }
}

void QKFONT_convert_fte_qv75(tag_t part) {
  QKFONT_table* table = TableOf(QKFONT_ask_fte_tag_of_part(part));
  if (table == nullptr) return;
  Kora::Part::ScopedTransientMod transient(part);
  table->ConvertFTE();
}

void QKFONT_delete_extra_entities(tag_t part) {
  bool first = true;
  for (tag_t t = RM_cycle_entities_by_type(part, QKFONT_TABLE_TYPE); t != NULL_TAG; t = RM_next_entity_of_type(t)) {
    if (TableOf(t) == nullptr) continue;
    if (first) {
      first = false;
      continue;
    }
    // The flag is set before the entity is logged for deletion, so it is already in force when the
    // deletion is carried out.
    RM_set_no_modify_on_delete(t);
    UPDATE_log_object_to_delete(t);
  }
}

// ---- Adding and changing --------------------------------------------------------------------------

int QKFONT_add_font(const UString& name, QKFONT_font_type_t type, tag_t fte, int* number) {
  *number = 0;
  Q::EndPatternDisplayIfActive();
  QKFONT_table* table = TableOf(fte);
  if (table == nullptr) return QKFONT_ERR_NO_TABLE;
  const int count = table->GetNumFonts();
  int free_slot = 0;
  // One pass serves two purposes: it looks for the font already present and remembers the first
  // blank slot. The search goes on past a blank slot, because the font may sit further along and
  // would otherwise be stored twice.
  for (int i = 1; i <= count; ++i) {
    const UString existing = TrimBlanks(table->GetFontName(i));
    if (existing.empty()) {
      if (free_slot == 0) free_slot = i;
      continue;
    }
    QKFONT_font_type_t existing_type = QKFONT_EMPTY;
    table->GetFontType(i, &existing_type);
    // The type has to agree as well as the name, so a stroke font does not answer a request for a
    // standard font of the same name. QKFONT_ANY accepts either.
    if (NamesFont(table, i, existing, name) && TypesMatch(type, existing_type)) {
      *number = i;
      return 0;
    }
  }
  UString stored = name;
  if (type == QKFONT_QV || type == QKFONT_ANY) {
    // For QKFONT_ANY the stroke list is asked before the standard families, so a name known to
    // both becomes a stroke font. The list's own spelling is stored in place of the caller's.
    const UString listed = StrokeListName(name);
    if (!listed.empty()) {
      stored = listed;
      type = QKFONT_QV;
    } else if (type == QKFONT_QV) {
      return QKFONT_ERR_NOT_FOUND;
    }
  }
  if (type == QKFONT_ANY) {
    if (!IsFamily(name)) return QKFONT_ERR_NOT_FOUND;
    type = QKFONT_STANDARD;
  } else if (type == QKFONT_STANDARD) {
    if (!IsFamily(name)) return QKFONT_ERR_NOT_FOUND;
  } else if (type != QKFONT_QV) {
    return QKFONT_ERR_BAD_TYPE;
  }
  // With 5 slots and slot 3 blank the font goes into 3; with none blank it becomes number 6.
  // Refilling a blank slot keeps the table from growing towards QKFONT_MAX_FONTS.
  const int new_number = free_slot != 0 ? free_slot : count + 1;
  if (new_number > QKFONT_MAX_FONTS) return QKFONT_ERR_NOT_FOUND;
  StoreFont(table, new_number, stored, type);
  *number = new_number;
  return 0;
}

// Tries the requested font, then the default font of its type. For a standard font it goes on to
// the first listed family and finally to the default stroke font, whose status is returned as it
// stands.
int QKFONT_add_customer_default_font(const UString& name, QKFONT_font_type_t type, tag_t fte, int& number) {
  int status = QKFONT_add_font(name, type, fte, &number);
  if (status == 0) return 0;
  // The flag limits the note to one per session, however many parts or texts ask for the same bad
  // default.
  if (!g_invalid_default_noted) {
    g_invalid_default_noted = true;
    ERROR_note(__FILE__, __LINE__, "The customer default used an invalid font name, %s\n", name.utf8_str());
  }
  // A separate variable is used because QKFONT_ask_default_font may change the type, while the
  // original request is still needed for the test after the second attempt.
  QKFONT_font_type_t default_type = type;
  status = QKFONT_add_font(QKFONT_ask_default_font(&default_type), default_type, fte, &number);
  if (status == 0 || type != QKFONT_STANDARD) return status;
  const std::vector<UString> families = FontList::GetFamilyNames();
  if (!families.empty()) {
    status = QKFONT_add_font(families.front(), QKFONT_STANDARD, fte, &number);
    if (status == 0) return 0;
  }
  return QKFONT_add_font(Q::DefaultStrokeFontName(), QKFONT_QV, fte, &number);
}

// A missing table or part is raised as an error, whereas an unknown name, wrong type or bad number
// comes back as a status. These checks come before the edit, so a refused request leaves the table
// as it was.
int QKFONT_replace_font(const UString& name, QKFONT_font_type_t type, int number, tag_t fte) {
  if (fte == NULL_TAG) ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_NO_TABLE, "No Font Table Entity specified\n");
  QKFONT_table* table = TableOf(fte);
  if (table == nullptr) ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_NO_TABLE, "No Font Table Entity specified\n");
  const tag_t part = PART_ask_part_of_object(fte);
  if (part == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, 641018, "No part found for Font Table Entity %u.", static_cast<unsigned>(fte));
  }
  if (!RM_ask_rm_part(part)) {
    ERROR_raise(__FILE__, __LINE__, 630051, "No RM part found for part %u.", static_cast<unsigned>(part));
  }
  if (type == QKFONT_STANDARD) {
    if (!IsFamily(name)) return QKFONT_ERR_NOT_FOUND;
  } else if (type == QKFONT_QV) {
    if (StrokeListName(name).empty()) return QKFONT_ERR_NOT_FOUND;
    Q::EndPatternDisplayIfActive();
    Q::LoadFont(name);
  } else {
    return QKFONT_ERR_BAD_TYPE;
  }
  // Only an existing slot can be replaced. This function does not extend the table, unlike
  // QKFONT_make_font_valid.
  if (number < 1 || number > table->GetNumFonts()) return QKFONT_ERR_NOT_FOUND;
  table->EditFont(number, name, type);
  // Annotations draw their texts with the font: they are drawn again.
  for (int entity_type : {25, 26}) {
    for (tag_t t : PART_ask_entities_of_type(part, entity_type)) UPDATE_log_entity_to_update(t);
  }
  return 0;
}

// Answers whether the number can be used, filling a nameless slot with the default font of the
// given type where needed. While a pattern is active it only looks the number up there and changes
// no table.
bool QKFONT_make_font_valid(int number, QKFONT_font_type_t type, tag_t fte) {
  if (Q::ActivePattern() != nullptr) return Q::PatternEntryOf(number) != nullptr;
  if (number < 0) return false;
  if (number == 0) return true;
  QKFONT_table* table = TableOf(fte);
  if (table == nullptr) return false;
  if (!table->GetFontName(number).empty()) return true;
  // Type is this function's own copy, so QKFONT_ANY is resolved here to the type that belongs to
  // the default font, and EditFont below receives that pair.
  const UString font = QKFONT_ask_default_font(&type);
  if (font.empty()) return false;
  const int count = table->GetNumFonts();
  if (number > count) {
    // Limits how far a stray number can stretch the table. With 10 fonts, 110 is accepted if
    // QKFONT_MAX_FONTS allows it, and 111 is refused.
    if (number > count + 100 || number > QKFONT_MAX_FONTS) return false;
    FillEmptySlots(table, number);
  }
  GiveSlotAnEntry(table, number);
  table->EditFont(number, font, type);
  return true;
}

// Brings the source table's fonts into the target and fills map so that map[i - 1] is the target
// number of source font i. Given source A, B and target B, X, font A is appended as 3 and B is
// found at 1, so map is 3, 1 and changed is true.
void QKFONT_add_merged_fonts(tag_t source_fte, tag_t target_fte, bool* changed, std::vector<int>& map) {
  *changed = false;
  Q::EndPatternDisplayIfActive();
  map.clear();
  QKFONT_table* source = TableOf(source_fte);
  QKFONT_table* target = TableOf(target_fte);
  const int n = std::min(CountOf(source_fte), QKFONT_MAX_FONTS);
  if (n == 0) SYSLOG_write("Font's are not present in the fte of the part being merged.\n");
  if (n == 0 || target == nullptr) {
    // Without a target table each source number is mapped to font 1, and changed stays false. With
    // no source fonts the map is simply empty.
    map.assign(static_cast<size_t>(n), 1);
    return;
  }
  const auto source_font = [&](int i, UString* name, QKFONT_font_type_t* type) {
    *name = source->GetFontName(i);
    source->GetFontType(i, type);
  };
  // Source fonts beyond the target's end are copied to the same numbers first. After that the
  // target has at least n slots, so the loop below can ask for the name at i.
  for (int i = target->GetNumFonts() + 1; i <= n; ++i) {
    UString name;
    QKFONT_font_type_t type = QKFONT_EMPTY;
    source_font(i, &name, &type);
    StoreFont(target, i, name.empty() ? UString(" ") : name, type);
  }
  map.assign(static_cast<size_t>(n), 1);
  for (int i = 1; i <= n; ++i) {
    UString name;
    QKFONT_font_type_t type = QKFONT_EMPTY;
    source_font(i, &name, &type);
    int mapped = 1;
    // Blank source slots keep the initial mapping to font 1, since they have no name to look for.
    if (!TrimBlanks(name).empty()) {
      const UString at_i = TrimBlanks(target->GetFontName(i));
      // The same number is preferred, then an empty slot at that number, because text mapped to
      // its own number needs no change. Only when another font occupies the slot is the whole
      // target searched, and a new slot appended last.
      if (!at_i.empty() && at_i.equal_i(name)) {
        mapped = i;
      } else if (at_i.empty()) {
        target->EditFont(i, name, type);
        if (type == QKFONT_QV) Q::LoadFont(name);
        mapped = i;
      } else {
        mapped = 0;
        for (int j = 1; j <= target->GetNumFonts() && mapped == 0; ++j) {
          const UString candidate = TrimBlanks(target->GetFontName(j));
          if (!candidate.empty() && candidate.equal_i(name)) mapped = j;
        }
        if (mapped == 0) {
          const int appended = target->GetNumFonts() + 1;
          if (appended > QKFONT_MAX_FONTS) {
            // A full table takes no more fonts, so the font falls back to number 1 instead of
            // failing the merge.
            mapped = 1;
          } else {
            StoreFont(target, appended, name, type);
            mapped = appended;
          }
        }
      }
    }
    map[static_cast<size_t>(i) - 1] = mapped;
    // A single number that differs is enough to tell the caller that entities have to be remapped.
    if (mapped != i) *changed = true;
  }
}

// Gives the number in the target part that stands for the source part's font, adding the font if
// necessary. If its name cannot be found or added, a default font of the same type takes its
// place. The answer 0 means that no font could be supplied.
int QKFONT_MapFontBetweenParts(tag_t source_part, tag_t target_part, int number) {
  if (source_part == NULL_TAG || target_part == NULL_TAG) return 0;
  if (source_part == target_part) return number;
  const tag_t source = QKFONT_ask_fte_tag_of_part(source_part);
  // Establishing the target's table comes before the name is read. It calls
  // EndPatternDisplayIfActive, so that the name below is asked of the source table and not of a
  // pattern.
  const tag_t target = QKFONT_establish_fte(target_part);
  const UString name = QKFONT_ask_font_name(number, source);
  if (!name.empty()) {
    if (const int found = QKFONT_ask_font_number(name, target)) return found;
    // The status is not needed, because QKFONT_add_font sets the number to 0 before anything can
    // fail.
    int added = 0;
    QKFONT_add_font(name, QKFONT_ANY, target, &added);
    if (added != 0) return added;
  }
  QKFONT_font_type_t type = QKFONT_EMPTY;
  QKFONT_ask_font_type(number, source, &type);
  const UString fallback = QKFONT_ask_default_font(&type);
  if (fallback.empty()) return 0;
  if (const int found = QKFONT_ask_font_number(fallback, target)) return found;
  int added = 0;
  QKFONT_add_font(fallback, type, target, &added);
  return added;
}

void QKFONT_map_entity(tag_t entity, const std::vector<int>& map) {
  Q::EndPatternDisplayIfActive();
  ANNOT_remap_entity_fonts(entity, map);
}

// ---- Questions -------------------------------------------------------------------------------------

UString QKFONT_ask_font_name(int number, tag_t fte) {
  // An active pattern takes precedence and fte is then ignored. An unknown number gives an empty
  // name, which QKFONT_is_font reads as no font.
  if (Q::ActivePattern() != nullptr) {
    const Q::PatternEntry* entry = Q::PatternEntryOf(number);
    return entry != nullptr ? entry->name : UString();
  }
  const QKFONT_table* table = TableOf(fte);
  return table != nullptr ? table->GetFontName(number) : UString();
}

bool QKFONT_ask_font_type(int number, tag_t fte, QKFONT_font_type_t* type) {
  *type = QKFONT_EMPTY;
  if (Q::ActivePattern() != nullptr) {
    if (number == 0) {
      *type = QKFONT_QV;
      return true;
    }
    const Q::PatternEntry* entry = Q::PatternEntryOf(number);
    if (entry == nullptr) return false;
    *type = entry->type;
    return true;
  }
  // Number 0 is answered without a table, so it is reported as a stroke font even when fte is
  // null. Callers that ignore the result rely on the type having been set to QKFONT_EMPTY at the
  // start.
  if (number == 0) {
    *type = QKFONT_QV;
    return true;
  }
  const QKFONT_table* table = TableOf(fte);
  return table != nullptr && table->GetFontType(number, type);
}

bool QKFONT_is_font(int number, tag_t fte) { return !QKFONT_ask_font_name(number, fte).empty(); }

// Returns the lowest matching number, and 0 for a missing table or an unknown name. Slots begin at
// 1, so 0 cannot be mistaken for a find.
int QKFONT_ask_font_number(const UString& name, tag_t fte) {
  Q::EndPatternDisplayIfActive();
  const QKFONT_table* table = TableOf(fte);
  if (table == nullptr) return 0;
  for (int n = 1; n <= table->GetNumFonts(); ++n) {
    if (NamesFont(table, n, table->GetFontName(n), name)) return n;
  }
  return 0;
}

// The returned name is the one the table holds, even if its font is unavailable. The substitute
// stays empty unless another font has to be used in its place, so an empty substitute means the
// name applies as it stands.
UString QKFONT_ask_font_display_name(int number, tag_t fte, UString* substitute) {
  *substitute = UString();
  const UString name = QKFONT_ask_font_name(number, fte);
  QKFONT_font_type_t type = QKFONT_EMPTY;
  QKFONT_ask_font_type(number, fte, &type);
  if (type != QKFONT_STANDARD) {
    const Q::FontRecord* record = Q::FindRecord(name);
    if (record == nullptr) record = Q::DefaultRecord();
    if (record == nullptr || record->font_found == 0) *substitute = Q::DefaultStrokeFontName();
  } else if (!IsFamily(name)) {
    QKFONT_ask_standard_font_default_family(*substitute);
  }
  return name;
}

int QKFONT_ask_first_valid_font(tag_t fte, int number, UString* name, QKFONT_font_type_t* type) {
  // The type parameter carries the request in and the found type out, so the request is saved
  // before anything is written back.
  const QKFONT_font_type_t requested = *type;
  const std::vector<FontList::Font> listed = FontList::GetAllFonts();
  const auto match = [&](const UString& candidate, QKFONT_font_type_t* found) {
    for (const auto& font : listed) {
      if (font.name.equal_i(candidate) && TypesMatch(requested, font.type)) {
        *found = font.type;
        return true;
      }
    }
    return false;
  };
  // The font at the given number is preferred, then the default font, which may be added to the
  // table, and last the first table font that the font list knows with a fitting type. Returning 0
  // comes with an empty name and type.
  const UString own = QKFONT_ask_font_name(number, fte);
  QKFONT_font_type_t found = QKFONT_EMPTY;
  if (!own.empty() && match(own, &found)) {
    *name = own;
    *type = found;
    return number;
  }
  QKFONT_font_type_t default_type = requested;
  const UString fallback = QKFONT_ask_default_font(&default_type);
  int added = 0;
  if (!fallback.empty() && QKFONT_add_font(fallback, default_type, fte, &added) == 0) {
    *name = fallback;
    *type = default_type;
    return added;
  }
  for (int n = 1; n <= CountOf(fte); ++n) {
    const UString candidate = QKFONT_ask_font_name(n, fte);
    if (!candidate.empty() && match(candidate, &found)) {
      *name = candidate;
      *type = found;
      return n;
    }
  }
  *name = UString();
  *type = QKFONT_EMPTY;
  return 0;
}

// The type is read and, for QKFONT_ANY, replaced: by QKFONT_STANDARD if there is a default family,
// otherwise by QKFONT_QV. Callers must pass on the changed type together with the name. Types
// outside the three cases give an empty name.
UString QKFONT_ask_default_font(QKFONT_font_type_t* type) {
  UString family;
  switch (*type) {
    case QKFONT_QV:
      return Q::DefaultStrokeFontName();
    case QKFONT_STANDARD:
      QKFONT_ask_standard_font_default_family(family);
      return family;
    case QKFONT_ANY:
      if (QKFONT_ask_standard_font_default_family(family)) {
        *type = QKFONT_STANDARD;
        return family;
      }
      *type = QKFONT_QV;
      return Q::DefaultStrokeFontName();
    default:
      return UString();
  }
}

bool QKFONT_ask_standard_font_default_family(UString& family) {
  UString style;
  int size = 0;
  return QKFONT_ask_standard_font_defaults(family, style, &size);
}

// An empty family means that no default is set and gives false, though style and size are still
// handed back as they were read.
bool QKFONT_ask_standard_font_defaults(UString& family, UString& style, int* size) {
  Display::TextParam::Defaults::GetFamilyStyleSize(family, style, *size);
  return !family.empty();
}

void QKFONT_ask_family_list(std::vector<UString>* families) { *families = FontList::GetFamilyNames(); }

bool QKFONT_ask_styles(const UString& family, std::vector<UString>* styles) {
  return FontList::GetStyles(family, styles);
}

bool QKFONT_ask_filename(const UString& family, const UString& style, UString* file, int algorithm) {
  return FontList::GetFileName(family, style, file, algorithm);
}

bool QKFONT_ask_filename(tag_t fte, int number, const UString& style, UString* file, int algorithm) {
  *file = UString();
  UString name;
  if (Q::ActivePattern() != nullptr) {
    const Q::PatternEntry* entry = Q::PatternEntryOf(number);
    if (entry == nullptr) return false;
    name = entry->name;
  } else {
    // Numbers outside the table are refused before the name is asked. The name that is read may be
    // a display name, so it is reduced to its family before the file is looked up.
    if (number < 1 || number > CountOf(fte)) return false;
    name = QKFONT_ask_font_name(number, fte);
  }
  return FontList::GetFileName(FontList::GetFamilyNameFromDisplayName(name), style, file, algorithm);
}

void QKFONT_ask_font_table_info(tag_t fte, QKFONT_table_info_s* info) {
  Q::EndPatternDisplayIfActive();
  *info = {};
  const int count = CountOf(fte);
  info->fonts = new std::vector<FontList::Font>();
  // The caller owns both arrays and returns them through QKFONT_free_font_table_info. At least one
  // element is requested, so an empty table does not lead to an allocation of size zero.
  info->numbers = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<size_t>(std::max(count, 1))));
  for (int n = 1; n <= count; ++n) {
    QKFONT_font_type_t type = QKFONT_EMPTY;
    QKFONT_ask_font_type(n, fte, &type);
    info->numbers[info->count++] = n;
    info->fonts->push_back({QKFONT_ask_font_name(n, fte), type});
  }
  if (MACH__checking_level > 0 && info->count < count) {
    ERROR_note(__FILE__, __LINE__, "Assertion failed: %s", "current == numFonts");
  }
}

void QKFONT_free_font_table_info(QKFONT_table_info_s* info) {
  Q::EndPatternDisplayIfActive();
  if (info == nullptr) return;
  // Each array goes back the way it was obtained, SM_free for the numbers and delete for the
  // vector. Resetting the structure afterwards leaves a second call with only null pointers.
  if (info->numbers != nullptr) SM_free(info->numbers);
  delete info->fonts;
  *info = {};
}

// This form is for stroke fonts and answers -1 for other types. The result is an index from 0 into
// names, not a font number, and null entries in the list are skipped.
int QKFONT_find_font_in_list(int number, const char** names, int count, tag_t fte) {
  QKFONT_font_type_t type = QKFONT_EMPTY;
  QKFONT_ask_font_type(number, fte, &type);
  if (type != QKFONT_QV) {
    CheckAssertion(false, "fontType == QKFONT_QV");
    return -1;
  }
  const UString name = QKFONT_ask_font_name(number, fte);
  for (int i = 0; i < count; ++i) {
    if (names[i] != nullptr && name.equal_i(UString(names[i]))) return i;
  }
  return -1;
}

int QKFONT_find_font_in_list(int number, std::vector<FontList::Font> fonts, tag_t fte) {
  QKFONT_font_type_t type = QKFONT_EMPTY;
  QKFONT_ask_font_type(number, fte, &type);
  if (type == QKFONT_EMPTY) return -1;
  const UString name = QKFONT_ask_font_name(number, fte);
  for (size_t i = 0; i < fonts.size(); ++i) {
    // Type and name must both agree here, while the overload taking plain names compares the name
    // alone.
    if (fonts[i].type == type && fonts[i].name.equal_i(name)) return static_cast<int>(i);
  }
  return -1;
}

int QKFONT_find_font_in_list(int number, std::vector<UString> names, tag_t fte) {
  const UString name = QKFONT_ask_font_name(number, fte);
  if (name.empty()) return -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].equal_i(name)) return static_cast<int>(i);
  }
  return -1;
}

int QKFONT_GetFontRefFromIndexStyleAndLayout(int number, const UString& style, FontList::LayoutType layout,
                                             Vuvorov::FontRef** ref) {
  *ref = nullptr;
  // Number 0 returns success with a null reference, so callers have to test the reference as well
  // as the status.
  if (number == 0) return 0;
  // Font references are drawn in the display, so they read the root part's table, never the work
  // part's: designing in context, the two differ.
  const tag_t root = CONTEXT_ask_root_part();
  const tag_t fte = root != NULL_TAG ? QKFONT_ask_fte_tag_of_part(root) : NULL_TAG;
  if (fte == NULL_TAG) return QKFONT_ERR_NO_TABLE;
  QKFONT_font_type_t type = QKFONT_EMPTY;
  if (!QKFONT_ask_font_type(number, fte, &type) || type != QKFONT_STANDARD) return QKFONT_ERR_BAD_NUMBER;
  if (layout > 2) return QKFONT_ERR_BAD_LAYOUT;
  UString file;
  // The requested style is tried first, then the styles numbered 0 to 3 in turn until one has a
  // file. A style the family lacks therefore still gives a reference if one of those four exists.
  bool found = !style.empty() && QKFONT_ask_filename(fte, number, style, &file, 0);
  for (int i = 0; i < 4 && !found; ++i) found = QKFONT_ask_filename(fte, number, FontList::GetStyleName(i), &file, 0);
  if (!found) return QKFONT_ERR_NO_FILE;
  *ref = FontList::LookUpFontRef(file, layout);
  // A layout the file cannot supply falls back to the simple one. The test on layout avoids
  // repeating the same lookup when simple was the request.
  if (*ref == nullptr && layout != FontList::Simple) *ref = FontList::LookUpFontRef(file, FontList::Simple);
  return *ref != nullptr ? 0 : QKFONT_ERR_NO_FONT_REF;
}

int QKFONT_GetFontRefFromIndexAndStyle(int number, const UString& style, Vuvorov::FontRef** ref) {
  return QKFONT_GetFontRefFromIndexStyleAndLayout(number, style, FontList::Simple, ref);
}

// Raises an error instead of returning a status, and accepts 0 without looking at any table. It
// checks against the work part's table, whereas the font references are taken from the root
// part's.
void QKFONT_ValidateStandardFontIndex(int number) {
  if (number == 0) return;
  const tag_t fte = QKFONT_ask_fte_tag_of_part(CONTEXT_ask_work_part());
  if (fte == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_NO_TABLE, "The work part does not have a Font Table Entity\n");
  }
  QKFONT_font_type_t type = QKFONT_EMPTY;
  if (!QKFONT_ask_font_type(number, fte, &type) || type != QKFONT_STANDARD) {
    ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_BAD_NUMBER, "fontIndex %d is not valid\n", number);
  }
}

// ---- Fonts in use ------------------------------------------------------------------------------------

void QKFONT_remove_unused(tag_t part) {
  Q::EndPatternDisplayIfActive();
  QKFONT_table* table = TableOf(QKFONT_ask_fte_tag_of_part(part));
  if (table == nullptr) return;
  const int count = table->GetNumFonts();
  // One element more than there are fonts, so the array can be indexed by font number directly.
  // Element 0 is not used.
  std::vector<int> used(static_cast<size_t>(count) + 1, 0);
  const auto mark = [&](int font) {
    // Annotations may carry 0 or numbers past the end of the table, and these are dropped here so
    // that they do not write outside the array.
    if (font >= 1 && font <= count) used[static_cast<size_t>(font)] = 1;
  };
  for (int font : ANNOT_ask_fonts_of_part(part)) mark(font);
  mark(TABNOT_ask_default_cell_font());
  for (int subtype : {11, 1}) {
    for (tag_t t = ES_cycle_entities_by_subtype(part, 165, subtype, NULL_TAG); t != NULL_TAG;
         t = ES_cycle_entities_by_subtype(part, 165, subtype, t)) {
      if (OCC_is_occurrence(t)) continue;
      auto* note = OM::TagToTypedPointer<TABNOT_note>(t, TABNOT_noteClassId);
      if (note == nullptr) continue;
      if (subtype == 11) {
        for (int i = 0; i < note->m_rowFonts.Length(); ++i) mark(note->m_rowFonts.Get(i));
      }
      for (int i = 0; i < note->m_cellFonts.Length(); ++i) mark(note->m_cellFonts.Get(i));
      // These flags count from 0, so font n is at n - 1, unlike the used array. They collect the
      // fonts named inside the cell texts, which the cell font lists do not show.
      std::vector<int> flags(static_cast<size_t>(std::max(count, 1)), 0);
      for (int i = 0; i < note->m_cellTexts.Length(); ++i) {
        GetFontsFromString(UString(note->m_cellTexts.GetText(i)), table->GetTag(), flags.data());
      }
      for (int n = 1; n <= count; ++n) {
        if (flags[static_cast<size_t>(n) - 1] != 0) mark(n);
      }
      for (int i = 0; i < note->m_sectionCellFonts.Length(); ++i) mark(note->m_sectionCellFonts.Get(i));
    }
  }
  const tag_t root = DRAWINGS_ask_root(part);
  CheckAssertion(root != NULL_TAG, "root != NULL");
  // Without a drawing root the drafting fonts cannot be asked for, and they are left unmarked.
  if (root != NULL_TAG) {
    int fonts[4];
    DRAWINGS_ask_drafting_fonts(root, fonts);
    for (int font : fonts) mark(font);
  }
  for (int n = 1; n <= std::min(count, QKFONT_MAX_FONTS); ++n) {
    // Unused slots are blanked and not removed, so the remaining fonts keep the numbers that
    // annotations refer to. With 4 fonts and only 1 and 3 in use, slots 2 and 4 become blank, the
    // count stays 4, and QKFONT_add_font fills slot 2 next.
    if (used[static_cast<size_t>(n)] == 0) table->EditFont(n, UString(std::string(16, ' ')), QKFONT_EMPTY);
  }
}

// ---- Start-up ------------------------------------------------------------------------------------------

void QKFONT_init_module() {
  if (g_module_started) return;
  RM_set_type_class_mapping(QKFONT_TABLE_TYPE, 0, "Kora::QKFONT_table");
  RM_set_type_class_mapping(53, QKFONT_PARAMETER_SUBTYPE, "Kora::QKFONT_table_parameter");
  Q::ClearCache();
  const std::vector<UString> names = FontList::GetStrokeFontNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // Each name is compared with those before it, so every pair is tested once. Names differing
    // only by case cannot be allowed because the lookups here ignore case and could not tell them
    // apart.
    for (size_t j = 0; j < i; ++j) {
      if (names[i].equal_i(names[j])) {
        ERROR_raise(__FILE__, __LINE__, QKFONT_ERR_CASE_DUPLICATES, "Font files must differ by more than case: %s and %s",
                    names[i].utf8_str(), names[j].utf8_str());
      }
    }
  }
  Q::MakeDefaultRecord();
  ERROR_register_decoder_fn(QKFONT_ERR_BASE, 5000, ERROR_decode_in_table, kMessages);
  // Set only after the name check has passed. If that check raises, the flag stays false and a
  // later call starts again from the top.
  g_module_started = true;
  RDEBUG_register_token("QKFONT");
  CGM_RegisterTextLengthFunction(Q::TextLength);
}
