// What the annotation, table and drafting libraries know of character fonts: annotations (entity
// types 25 and 26) and tabular notes (type 165, subtypes 11 and 1) hold the font numbers of their
// texts and preferences; the annotation module reports a part's annotation fonts and renumbers an
// entity's fonts; the default table-cell preferences and the drafting preferences name fonts; the
// annotation preferences say which font types a text may take.
#pragma once

#include <kora/om.h>
#include <kora/rm.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Annot {

// An annotation: its text lines as the drafting text calls read them, whose "<Fn" escapes name
// the fonts the texts use, and the fonts it uses that no text names (the font of its default text
// style, of symbols).
class Annotation : public RM_entity {
 public:
  Annotation(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  OM::IntVla m_fonts;
  OM::Utf8StringVla m_textLines;
  static OM::AttributeId m_fontsAttId;
  static OM::AttributeId m_textLinesAttId;
};
extern OM::ClassIdentifier AnnotationClassId;
// A dimension (type 26): an annotation of its own type.
class Dimension : public Annotation {
 public:
  using Annotation::Annotation;
};
extern OM::ClassIdentifier DimensionClassId;

class GlobalPreference {
 public:
  // The customer default "Annotation_FontTypeAllowed": 0 stroke fonts only, 1 standard families
  // only, 9 either (the default).
  static int GetFontTypeAllowed();
};

}  // namespace Kora::Annot

namespace Kora {
// A tabular note: the fonts of its rows' preferences (subtype 11 only), of its cells' preferences,
// its cells' texts, and the preference fonts of the cells of its sections.
class TABNOT_note : public RM_entity {
 public:
  TABNOT_note(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  OM::IntVla m_rowFonts;
  OM::IntVla m_cellFonts;
  OM::Utf8StringVla m_cellTexts;
  OM::IntVla m_sectionCellFonts;
  static OM::AttributeId m_rowFontsAttId, m_cellFontsAttId, m_cellTextsAttId, m_sectionCellFontsAttId;
};
extern OM::ClassIdentifier TABNOT_noteClassId;
}  // namespace Kora

// A new annotation of the type (25 or 26) in the part, with the fonts no text names and its text
// lines.
tag_t ANNOT_create_annotation(tag_t part, int type, const std::vector<int>& fonts,
                              const std::vector<const char*>& text_lines = {});
// The annotation's fonts: those it holds apart, then those its text lines' escapes name.
std::vector<int> ANNOT_ask_annotation_fonts(tag_t annotation);
// The fonts the part's annotations use, each once, ascending.
std::vector<int> ANNOT_ask_fonts_of_part(tag_t part);
// Renumbers the fonts of an annotation or tabular note, the escapes of their texts included: font
// n (1..size) becomes map[n - 1]; other numbers and other entities are left alone.
void ANNOT_remap_entity_fonts(tag_t entity, const std::vector<int>& map);

// The drafting text calls: the first text line of a drafting object (du133) and each next one
// (du134), `more` telling whether lines remain after it. An object that is no annotation, a
// selector other than 0 or a read past the last line gives an empty line and no more.
void du133(const int* object, const int* selector, Kora::UString* line, bool* more);
void du134(const int* object, const int* selector, Kora::UString* line, bool* more);

// A new tabular note of the subtype (11 or 1) in the part.
tag_t TABNOT_create_note(tag_t part, int subtype, const std::vector<int>& row_fonts, const std::vector<int>& cell_fonts,
                         const std::vector<const char*>& cell_texts, const std::vector<int>& section_cell_fonts);
// The font of the default table-cell preferences: the customer default "Table_CellFont" (1).
int TABNOT_ask_default_cell_font();

// The part's drawings root, NULL_TAG when it has none (DRAWINGS_create_root makes one).
tag_t DRAWINGS_ask_root(tag_t part);
// The drafting preferences' four text fonts (dimension, tolerance, appended, general text) that the
// drawings root owns; 1 each without a root. The work part's are cdcom's drafting words too.
void DRAWINGS_ask_drafting_fonts(tag_t root, int fonts[4]);
