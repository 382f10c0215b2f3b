// Colours, line fonts, widths and blank status of solid bodies and their faces and edges (through
// the host's object display writers), and the carrying over of a face's display data to the face
// that replaces it.
#include <entity/solid_topol.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <kora/asso_grid.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/es_shadow.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <mattex.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <qx_queries.h>

#include <vector>

namespace {

// Face test of the colour operations, at the checking level.
void CheckFace(tag_t face) {
  // At a checking level of zero or below the test ends here, before any lookup, so callers can't
  // count on it to stop a wrong tag.
  if (MACH__checking_level <= 0) return;
  // The class is tested on the prototype, so an occurrence of a face passes as a face does.
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(ES__find_prototype_of_occ(face));
  if (object == nullptr || !object->IsOfClass(Kora::Solid::FaceClassId)) {
    int type = 0;
    int subtype = 0;
    // Type and subtype are asked only when the prototype is an RM entity; for anything else the
    // message shows [0,0].
    if (RM_is_entity(ES__find_prototype_of_occ(face))) RM_ask_entity_type_and_subtype(face, &type, &subtype);
    ERROR_internal(__FILE__, __LINE__, "Passed object %u of type [%d,%d] when expecting a face\n", face, type, subtype);
  }
}

// rmrdsp fills five display words: the colour is words[2], while es_ftn_reset_solid_attributes
// takes the font from words[3] and the width from words[4].
int DisplayColour(tag_t entity) {
  int words[5] = {0, 0, 0, 0, 0};
  rmrdsp(&entity, words);
  return words[2];
}

// An SM array of tags, freed when it goes.
struct TagArray {
  // The list calls fill both fields through their addresses. Hand the struct on by pointer, since
  // a copy would free the same array twice.
  int count = 0;
  tag_t* tags = nullptr;
  ~TagArray() { SM_free(tags); }
};

// The faces or edges of a body: through the kernel, or as host entities with sleeping ones.
void ListFaces(tag_t body, bool kernel_lists, TagArray* out) {
  if (kernel_lists) {
    QX_body_ask_faces_sm(body, &out->count, &out->tags);
  } else {
    ES_solid_ask_faces(body, true, &out->count, &out->tags);
  }
}

void ListEdges(tag_t body, bool kernel_lists, TagArray* out) {
  if (kernel_lists) {
    QX_body_ask_edges_sm(body, &out->count, &out->tags);
  } else {
    ES_solid_ask_edges(body, true, &out->count, &out->tags);
  }
}

// Runs the writes of a body's elements; a failure comes back as a severe error stamped here (the
// lists are freed by their owners on the way out).
template <class F>
void AsSevere(const char* file, int line, F&& body) {
  // Only Kora exceptions are converted; an exception of another kind passes through unchanged.
  try {
    body();
  } catch (const Kora::Error::Exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    // File and line come from the caller's own __FILE__ and __LINE__, so the error points to the
    // write that failed and not to this helper.
    severe.AddSourcePlace(file, line);
    throw severe;
  }
}

// The body takes the colour first, outside AsSevere, so when an element write fails the body
// already has its new colour and the elements reached before the failure keep theirs. With colour
// 36 and all_faces set, the body gets 36, each listed face is set to inherit, and each listed edge
// gets 36 itself.
int write_body_color(tag_t body, int colour, bool all_faces, bool kernel_lists, bool flag) {
  // From here on the mapped entity stands for the body, so the lists of faces and edges are taken
  // from it too.
  body = ES_SHADOW_ask_vde_entity(body);
  ES__write_color(body, colour, flag);
  AsSevere(__FILE__, __LINE__, [&] {
    if (all_faces) {
      TagArray faces;
      ListFaces(body, kernel_lists, &faces);
      for (int i = 0; i < faces.count; ++i) ES_write_face_color(faces.tags[i], ES_COLOR_INHERIT_FROM_BODY);
    }
    TagArray edges;
    ListEdges(body, kernel_lists, &edges);
    for (int i = 0; i < edges.count; ++i) ES_write_edge_color(edges.tags[i], colour);
  });
  return 1;
}

// The body's own value is not written here, so callers set it first. A failure part way leaves the
// earlier elements written and is not turned into a severe error, but both arrays are still freed.
void WriteSubentities(tag_t body, bool kernel_lists, void (*write)(tag_t, int), int value) {
  TagArray faces;
  ListFaces(body, kernel_lists, &faces);
  for (int i = 0; i < faces.count; ++i) write(faces.tags[i], value);
  TagArray edges;
  ListEdges(body, kernel_lists, &edges);
  for (int i = 0; i < edges.count; ++i) write(edges.tags[i], value);
}

}  // namespace

int ES_read_face_color(unsigned int face, int* colour) {
  CheckFace(face);
  *colour = DisplayColour(face);
  return 1;
}

int ES_read_solid_color(unsigned int entity, int* colour) {
  *colour = DisplayColour(entity);
  return 1;
}

int ES_write_face_color(unsigned int face, int colour, bool flag) {
  // The test sees the tag as passed in, before the write maps it through ES_SHADOW_ask_vde_entity.
  CheckFace(face);
  ES__write_color(ES_SHADOW_ask_vde_entity(face), colour, flag);
  return 1;
}

int ES_write_face_color_inherit_conv(unsigned int face) {
  return ES_write_face_color(face, ES_COLOR_INHERIT_FROM_BODY, false);
}

int ES_write_edge_color(unsigned int edge, int colour) {
  ES__write_color(ES_SHADOW_ask_vde_entity(edge), colour, true);
  return 1;
}

int ES_write_def_face_color(unsigned int face) {
  CheckFace(face);
  int colour = 0;
  int font = 0;
  int width = 0;
  // The call gives colour, font and width together; only the colour is used, and it comes from the
  // creation settings of the face's own part.
  ES_ask_creation_display_data(PART_ask_part_of_object(face), 0, -1, 0, &colour, &font, &width);
  return ES_write_face_color(face, colour);
}

int ES_write_body_color(unsigned int body, int colour, bool all_faces, bool flag) {
  return write_body_color(body, colour, all_faces, true, flag);
}

int ES_write_body_color(unsigned int body, int colour, bool all_faces) {
  return write_body_color(body, colour, all_faces, true, true);
}

// Always sets the faces to inherit, and takes faces and edges from the host lists, so sleeping
// ones are reached as well.
int ES_write_qk_body_color(unsigned int body, int colour) { return write_body_color(body, colour, true, false, true); }

// The body's own font is set in either case; apply only decides whether its faces and edges
// follow.
int ES_write_body_font(unsigned int body, int font, bool apply) {
  ES_set_object_line_font(body, font);
  if (apply) WriteSubentities(body, true, ES__write_subentity_font, font);
  return 1;
}

int ES_write_body_width(unsigned int body, int width, bool apply) {
  ES_set_object_line_width(body, width);
  if (apply) WriteSubentities(body, true, ES__write_subentity_width, width);
  return 1;
}

// Unlike font and width there is no apply choice: faces and edges always take the body's blank
// status.
int ES_write_body_blank_status(unsigned int body, int blank) {
  ES_set_object_blank_status(body, blank);
  WriteSubentities(body, true, ES__write_subentity_blank, blank);
  return 1;
}

int ES_write_qk_body_font(unsigned int body, int font, bool apply) {
  ES_set_object_line_font(body, font);
  if (apply) WriteSubentities(body, false, ES__write_subentity_font, font);
  return 1;
}

int ES_write_qk_body_width(unsigned int body, int width, bool apply) {
  ES_set_object_line_width(body, width);
  if (apply) WriteSubentities(body, false, ES__write_subentity_width, width);
  return 1;
}

int ES_write_qk_body_blank_status(unsigned int body, int blank) {
  ES_set_object_blank_status(body, blank);
  WriteSubentities(body, false, ES__write_subentity_blank, blank);
  return 1;
}

// Writes each body's own font and width back to it and down to its faces and edges; a body with
// words[3] of 2 and words[4] of 1 spreads font 2 and width 1. The colour in words[2] is left
// alone.
void es_ftn_reset_solid_attributes() {
  const tag_t part = RM_ask_current_part();
  if (part == NULL_TAG) return;
  // The bodies are taken first: writing them could change what the cycle meets.
  std::vector<tag_t> bodies;
  const int type = ES_SOLID_ENTITY_TYPE;
  tag_t entity = NULL_TAG;
  // rm611 takes the current entity and puts the next one in the same variable; a null tag ends the
  // cycle.
  for (rm610(&part, &type, &entity); entity != NULL_TAG; rm611(&entity, &entity)) {
    if (RM_ask_entity_subtype(entity) != ES_SOLID_SUBTYPE_BODY || OCC_is_occurrence(entity)) continue;
    bodies.push_back(entity);
  }
  for (tag_t body : bodies) {
    // The writes below list faces and edges through the kernel, so a body without a kernel tag is
    // passed over.
    if (ES_solid_ask_gemkor_tag(body) == 0) continue;
    int words[5] = {0, 0, 0, 0, 0};
    // Both values are read before the first write, so writing the font can't change the width that
    // follows.
    rmrdsp(&body, words);
    ES_write_body_font(body, words[3], true);
    ES_write_body_width(body, words[4], true);
  }
}

// Everything but textures and materials is read from the old face before the new one is written.
// The old face must still exist throughout, as its textures and materials are read last.
void ES_switch_face_attributes(unsigned int old_face, unsigned int new_face) {
  int counts[2] = {0, 0};
  int kernel_tag = 0;
  const bool asleep = RM_ask_sleep_state(old_face);
  // A sleeping face is not asked for its kernel tag, which then stays 0.
  if (!asleep) es7010_occ(&old_face, &kernel_tag);
  QW_LOGICAL_t valid = QW_LOGICAL_false;
  // The order matters: QW_ENTITY_is is reached only for an awake face with a positive tag. Current
  // grid counts are read only if the kernel confirms that entity; otherwise the old counts kept by
  // ASSO are used.
  if (asleep || kernel_tag <= 0 || QW_ENTITY_is(kernel_tag, &valid) != 0 || valid != QW_LOGICAL_true) {
    ASSO_ask_old_grid_counts(old_face, counts);
  } else {
    ES_read_grid_counts(old_face, counts);
  }
  int translucency = 0;
  // A failed read counts as 0 here and for the new face below, so two failures compare equal and
  // nothing is written.
  if (ES_ask_translucency_with_inheritance(old_face, &translucency) != ES_DISP_ATTR_SUCCESS) translucency = 0;
  const int colour = ES_ask_color_with_inheritance(old_face);
  const ES_partial_shading_with_inheritance_t shading = ES_ask_partial_shading_with_inheritance(old_face);
  const ES_face_analysis_with_inheritance_t analysis = ES_ask_face_analysis_with_inheritance(old_face);

  int new_counts[2] = {0, 0};
  const bool new_counts_read = ES_read_grid_counts(new_face, new_counts) == 1;
  // Zero counts are written only to replace something: old {0,0} over new {3,0} writes {0,0},
  // while old {0,0} over new {0,0} skips the write.
  if (counts[0] > 0 || counts[1] > 0 || (new_counts_read && (new_counts[0] >= 1 || new_counts[1] >= 1))) {
    ES_write_grid_counts(new_face, counts);
  }
  int new_translucency = 0;
  if (ES_ask_translucency_with_inheritance(new_face, &new_translucency) != ES_DISP_ATTR_SUCCESS) new_translucency = 0;
  if (translucency != new_translucency) ES_write_translucency(new_face, translucency);
  // The colour is written without a comparison, unlike the translucency, shading and analysis
  // around it.
  ES_write_face_color(new_face, colour);
  if (shading != ES_ask_partial_shading_with_inheritance(new_face)) {
    ES_set_partial_shading_with_inheritance(new_face, shading);
  }
  if (analysis != ES_ask_face_analysis_with_inheritance(new_face)) {
    ES_set_face_analysis_with_inheritance(new_face, analysis);
  }
  TagArray textures;
  ES_read_object_texture_of_all_render_types(old_face, &textures.count, &textures.tags);
  // Textures, and materials below, are added as links in list order; nothing here removes links
  // the new face already has.
  for (int i = 0; i < textures.count; ++i) ES_link_texture(new_face, textures.tags[i]);
  TagArray materials;
  ES_read_object_material_of_all_render_types(old_face, &materials.count, &materials.tags);
  for (int i = 0; i < materials.count; ++i) ES_link_material(new_face, materials.tags[i]);
}
