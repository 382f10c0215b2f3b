// Font numbers held by annotations, tabular notes and the drafting preferences.
#include <kora/annot_fonts.h>
#include <kora/drawings.h>
#include <kora/legacy_commons.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/rm_type_chains.h>
#include <kora/tag.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <map>
#include <set>

namespace Kora {
OM::ClassIdentifier Annot::AnnotationClassId = 0;
OM::ClassIdentifier Annot::DimensionClassId = 0;
OM::AttributeId Annot::Annotation::m_fontsAttId;
OM::AttributeId Annot::Annotation::m_textLinesAttId;
OM::ClassIdentifier TABNOT_noteClassId = 0;
OM::AttributeId TABNOT_note::m_rowFontsAttId, TABNOT_note::m_cellFontsAttId, TABNOT_note::m_cellTextsAttId,
    TABNOT_note::m_sectionCellFontsAttId;

namespace {

const OM::AttributeDescriptor kAnnotationAttributes[] = {
    {&Annot::AnnotationClassId, &Annot::Annotation::m_fontsAttId, "m_fonts", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&Annot::Annotation::m_fonts>},
    {&Annot::AnnotationClassId, &Annot::Annotation::m_textLinesAttId, "m_textLines", nullptr, nullptr, 2, OM_ATT_TEXT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&Annot::Annotation::m_textLines>},
};
const OM::AttributeDescriptor kNoteAttributes[] = {
    {&TABNOT_noteClassId, &TABNOT_note::m_rowFontsAttId, "m_rowFonts", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&TABNOT_note::m_rowFonts>},
    {&TABNOT_noteClassId, &TABNOT_note::m_cellFontsAttId, "m_cellFonts", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&TABNOT_note::m_cellFonts>},
    {&TABNOT_noteClassId, &TABNOT_note::m_cellTextsAttId, "m_cellTexts", nullptr, nullptr, 3, OM_ATT_TEXT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&TABNOT_note::m_cellTexts>},
    {&TABNOT_noteClassId, &TABNOT_note::m_sectionCellFontsAttId, "m_sectionCellFonts", nullptr, nullptr, 4,
     OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&TABNOT_note::m_sectionCellFonts>},
};

OM::ClassRegistrant g_annotation(OM::SchemaClassRegistration(
    "Kora::ANNOT", "Kora::Annot::Annotation", &Annot::AnnotationClassId, "Kora::RM_entity", 0, 2,
    kAnnotationAttributes, OM::Object::CustomConstructObjectFunction<Annot::Annotation>,
    OM::Object::SizeOfObjectFunction<Annot::Annotation>));
OM::ClassRegistrant g_note(OM::SchemaClassRegistration(
    "Kora::TABNOT", "Kora::TABNOT_note", &TABNOT_noteClassId, "Kora::RM_entity", 0, 4, kNoteAttributes,
    OM::Object::CustomConstructObjectFunction<TABNOT_note>, OM::Object::SizeOfObjectFunction<TABNOT_note>));
OM::ClassRegistrant g_dimension(OM::SchemaClassRegistration(
    "Kora::ANNOT", "Kora::Annot::Dimension", &Annot::DimensionClassId, "Kora::Annot::Annotation", 0, 0, nullptr,
    OM::Object::CustomConstructObjectFunction<Annot::Dimension>, OM::Object::SizeOfObjectFunction<Annot::Dimension>));
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(25, 0, "Kora::Annot::Annotation") +
                                      RM_set_type_class_mapping(26, 0, "Kora::Annot::Dimension") +
                                      RM_set_type_class_mapping(165, 11, "Kora::TABNOT_note") +
                                      RM_set_type_class_mapping(165, 1, "Kora::TABNOT_note");

void SetInts(OM::Object* object, const OM::AttributeId& attribute, const std::vector<int>& values) {
  OM_vset_array_length(object, attribute, static_cast<int>(values.size()), 0);
  for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(object, attribute, static_cast<int>(i), values[i]);
}

void Remap(OM::Object* object, const OM::AttributeId& attribute, const std::vector<int>& map) {
  const int n = OM_ask_array_length(object, attribute);
  for (int i = 0; i < n; ++i) {
    const int font = OM_ask_int_elem(object, attribute, i);
    if (font >= 1 && font <= static_cast<int>(map.size())) OM_set_int_elem(object, attribute, i, map[font - 1]);
  }
}

// Each font escape "<Fn" of a text: the number's first digit and its length.
template <class Visit>
void ForEachFontEscape(const std::string& text, Visit visit) {
  for (size_t at = text.find("<F"); at != std::string::npos; at = text.find("<F", at)) {
    at += 2;
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 9) ++end;
    if (end > at) visit(at, end - at, std::atoi(text.substr(at, end - at).c_str()));
    at = end;
  }
}

// Renumbers the font escapes of each text of the attribute the way Remap renumbers font numbers.
void RemapEscapes(OM::Object* object, const OM::AttributeId& attribute, const std::vector<int>& map) {
  const int n = OM_ask_array_length(object, attribute);
  for (int i = 0; i < n; ++i) {
    const std::string text = OM_ask_text_elem(object, attribute, i);
    std::string out;
    size_t copied = 0;
    ForEachFontEscape(text, [&](size_t at, size_t length, int font) {
      if (font < 1 || font > static_cast<int>(map.size())) return;
      out += text.substr(copied, at - copied) + std::to_string(map[static_cast<size_t>(font) - 1]);
      copied = at + length;
    });
    if (copied == 0) continue;
    out += text.substr(copied);
    OM_set_text_elem(object, attribute, i, out.c_str());
  }
}

}  // namespace

int Annot::GlobalPreference::GetFontTypeAllowed() {
  int allowed = 9;
  PMAN_ask_int("Annotation_FontTypeAllowed", &allowed);
  return allowed;
}

}  // namespace Kora

using namespace Kora;

tag_t ANNOT_create_annotation(tag_t part, int type, const std::vector<int>& fonts,
                              const std::vector<const char*>& text_lines) {
  auto* annotation = static_cast<Annot::Annotation*>(
      OM_create_object(type == 26 ? Annot::DimensionClassId : Annot::AnnotationClassId));
  const tag_t tag = RM_init_entity(annotation, part);
  SetInts(annotation, Annot::Annotation::m_fontsAttId, fonts);
  OM_vset_array_length(annotation, Annot::Annotation::m_textLinesAttId, static_cast<int>(text_lines.size()), 0);
  for (size_t i = 0; i < text_lines.size(); ++i) {
    OM_set_text_elem(annotation, Annot::Annotation::m_textLinesAttId, static_cast<int>(i), text_lines[i]);
  }
  return tag;
}

namespace {
std::map<tag_t, int> g_next_line;  // the line du134 reads next, by object

void ReadLine(tag_t object, int selector, int index, UString* line, bool* more) {
  *line = UString();
  *more = false;
  auto* a = OM::TagToTypedPointer<Annot::Annotation>(object, Annot::AnnotationClassId);
  if (a == nullptr || selector != 0 || index >= a->m_textLines.Length()) return;
  *line = UString(a->m_textLines.GetText(index));
  g_next_line[object] = index + 1;
  *more = index + 1 < a->m_textLines.Length();
}
}  // namespace

void du133(const int* object, const int* selector, UString* line, bool* more) {
  ReadLine(static_cast<tag_t>(*object), *selector, 0, line, more);
}

void du134(const int* object, const int* selector, UString* line, bool* more) {
  const tag_t tag = static_cast<tag_t>(*object);
  ReadLine(tag, *selector, g_next_line.count(tag) != 0 ? g_next_line[tag] : 0, line, more);
}

std::vector<int> ANNOT_ask_annotation_fonts(tag_t annotation) {
  auto* a = OM::TagToTypedPointer<Annot::Annotation>(annotation, Annot::AnnotationClassId);
  if (a == nullptr) return {};
  std::vector<int> fonts(a->m_fonts.Data(), a->m_fonts.Data() + a->m_fonts.Length());
  for (int i = 0; i < a->m_textLines.Length(); ++i) {
    ForEachFontEscape(a->m_textLines.GetText(i), [&](size_t, size_t, int font) { fonts.push_back(font); });
  }
  return fonts;
}

std::vector<int> ANNOT_ask_fonts_of_part(tag_t part) {
  std::set<int> fonts;
  for (int type : {25, 26}) {
    for (tag_t tag : PART_ask_entities_of_type(part, type)) {
      for (int font : ANNOT_ask_annotation_fonts(tag)) fonts.insert(font);
    }
  }
  return std::vector<int>(fonts.begin(), fonts.end());
}

void ANNOT_remap_entity_fonts(tag_t entity, const std::vector<int>& map) {
  if (auto* a = OM::TagToTypedPointer<Annot::Annotation>(entity, Annot::AnnotationClassId)) {
    Remap(a, Annot::Annotation::m_fontsAttId, map);
    RemapEscapes(a, Annot::Annotation::m_textLinesAttId, map);
  } else if (auto* note = OM::TagToTypedPointer<TABNOT_note>(entity, TABNOT_noteClassId)) {
    Remap(note, TABNOT_note::m_rowFontsAttId, map);
    Remap(note, TABNOT_note::m_cellFontsAttId, map);
    Remap(note, TABNOT_note::m_sectionCellFontsAttId, map);
    RemapEscapes(note, TABNOT_note::m_cellTextsAttId, map);
  }
}

tag_t TABNOT_create_note(tag_t part, int subtype, const std::vector<int>& row_fonts, const std::vector<int>& cell_fonts,
                         const std::vector<const char*>& cell_texts, const std::vector<int>& section_cell_fonts) {
  auto* note = static_cast<TABNOT_note*>(OM_create_object(TABNOT_noteClassId));
  const tag_t tag = RM_init_entity_with_subtype(note, part, subtype);
  SetInts(note, TABNOT_note::m_rowFontsAttId, row_fonts);
  SetInts(note, TABNOT_note::m_cellFontsAttId, cell_fonts);
  SetInts(note, TABNOT_note::m_sectionCellFontsAttId, section_cell_fonts);
  OM_vset_array_length(note, TABNOT_note::m_cellTextsAttId, static_cast<int>(cell_texts.size()), 0);
  for (size_t i = 0; i < cell_texts.size(); ++i) {
    OM_set_text_elem(note, TABNOT_note::m_cellTextsAttId, static_cast<int>(i), cell_texts[i]);
  }
  return tag;
}

int TABNOT_ask_default_cell_font() {
  int font = 1;
  PMAN_ask_int("Table_CellFont", &font);
  return font;
}

tag_t DRAWINGS_ask_root(tag_t part) {
  if (part == NULL_TAG) return NULL_TAG;
  if (auto rm_part = RM_ask_rm_part(part)) {
    for (tag_t tag : rm_part->AskEntityTypeChain(RM_TYPE_CHAIN_DRAWINGS)) {
      if (TAG_ask_pointer_of_tag(tag)->IsOfClass(Kora::DRAWINGS_rootClassId)) return tag;
    }
  }
  return NULL_TAG;
}

void DRAWINGS_ask_drafting_fonts(tag_t root, int fonts[4]) {
  const auto* object = root != NULL_TAG ? dynamic_cast<Kora::DRAWINGS_root*>(TAG_ask_pointer_of_tag(root)) : nullptr;
  for (int i = 0; i < 4; ++i) {
    fonts[i] = object != nullptr ? OM_ask_int(object, Kora::DRAWINGS_root::drafting_fontAttIds[i]) : 1;
  }
}
