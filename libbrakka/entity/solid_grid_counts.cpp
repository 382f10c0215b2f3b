// Grid counts of solid bodies (UVGRID record) and faces (hatching of kind 22, spacing of the grid
// lines over the kernel face's parameter range), the hatching record mirrored into the kernel
// face's hatching attribute, the reflectivity record, and the re-applying of a face's display data
// to its kernel face.
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/es_shadow.h>
#include <kora/face_grid_defaults.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <qgload.h>
#include <qx_display_attributes.h>

#include <cstring>

namespace {

bool ValidCount(int count) { return static_cast<unsigned>(count) <= ES_MAX_GRID_COUNT; }

// The kernel tag of a solid entity (its prototype's), 0 when it has none.
int KernelTagOf(unsigned int tag) {
  int kernel_tag = 0;
  es7010_occ(&tag, &kernel_tag);
  return kernel_tag;
}

bool IsValidKernelEntity(int kernel_tag) {
  QW_LOGICAL_t is_entity = QW_LOGICAL_false;
  return kernel_tag > 0 && QW_ENTITY_is(kernel_tag, &is_entity) == 0 && is_entity == QW_LOGICAL_true;
}

// Counts read from an existing object: one outside 0 to 10000 reads as 0, with a log line.
void ValidateReadCounts(int counts[2]) {
  for (int i = 0; i < 2; ++i) {
    if (!ValidCount(counts[i])) {
      ERROR_lprintf("Read an invalid gridCounts[%d] of %d from an existing object\n", i, counts[i]);
      counts[i] = 0;
    }
  }
}

// Grid counts and hatching belong to the prototype: written to an occurrence they would change
// every occurrence of it, whatever the checking level.
void RefuseOccurrence(unsigned int tag) {
  if (OCC_is_occurrence(tag)) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_NOT_PROTOTYPE_FACE, "Tag %u not a prototypical QK solid face", tag);
  }
}

}  // namespace

int ES_read_grid_counts(unsigned int entity, int counts[2]) {
  counts[0] = counts[1] = 0;
  const unsigned int proto = ES__find_prototype_of_occ(entity);
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(proto, &type, &subtype);
  if (MACH__checking_level > 0 && type != ES_SOLID_ENTITY_TYPE) {
    ERROR_assertion_failed(__FILE__, __LINE__, "type == RM_solid_type");
  }
  if (subtype == ES_SOLID_SUBTYPE_FACE) {
    int kind = 0;
    double values[4] = {0, 0, 0, 0};
    if (ES_read_hatching(proto, &kind, values) == 0) return 1;
    const int kernel_tag = KernelTagOf(proto);
    if (kernel_tag == 0) {
      if (MACH__checking_level >= 2) {
        ERROR_lprintf("ES_read_grid_counts: es7010_occ failed: object %d proto_eid %d\n", static_cast<int>(entity),
                      static_cast<int>(proto));
      }
      return 0;
    }
    if (!IsValidKernelEntity(kernel_tag)) return 0;
    QX_hatching_to_grid(kernel_tag, kind, values, counts);
    ValidateReadCounts(counts);
    return 1;
  }
  KORA_ASSERT(subtype == ES_SOLID_SUBTYPE_BODY);
  if (rm503(&proto, &ES_UVGRID_KEY) > 0) {
    const int first = 1;
    const int count = 1;
    rm402(&proto, &ES_UVGRID_KEY, &first, &count, counts);
    ValidateReadCounts(counts);
  }
  return 1;
}

int ES_write_grid_counts(unsigned int entity, const int given[2]) {
  int counts[2] = {given[0], given[1]};
  for (int i = 0; i < 2; ++i) {
    if (!ValidCount(counts[i])) {
      // Reported, and the count is written as 0: the other count is still good.
      if (MACH__checking_level > 0) {
        ERROR_note(__FILE__, __LINE__, "Assertion failed: Attempting to write an invalid gridCounts[%d] %d", i,
                   counts[i]);
      }
      counts[i] = 0;
    }
  }
  RefuseOccurrence(entity);
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  if (subtype != ES_SOLID_SUBTYPE_FACE) {
    KORA_ASSERT(subtype == ES_SOLID_SUBTYPE_BODY);
    const int items = rm503(&entity, &ES_UVGRID_KEY);
    const int first = 1;
    if (counts[0] == 0 && counts[1] == 0) {
      if (items > 0) rm222(&entity, &ES_UVGRID_KEY, &first, &items);
    } else if (items > 0) {
      rm412(&entity, &ES_UVGRID_KEY, &first, &first, counts);
    } else {
      rm202(&entity, &ES_UVGRID_KEY, &first, counts);
    }
    return 1;
  }
  if (counts[0] == 0 && counts[1] == 0) {
    ES_remove_hatching(entity);
    return 1;
  }
  const int kernel_tag = KernelTagOf(entity);
  if (IsValidKernelEntity(kernel_tag)) {
    int kind = 0;
    double values[4] = {0, 0, 0, 0};
    QX_grid_to_hatching(kernel_tag, counts, &kind, values);
    ES_write_hatching(entity, kind, values);
  }
  return 1;
}

int ES_write_def_grid_counts(unsigned int entity) {
  int counts[2] = {0, 0};
  QX_ask_default_face_grid_counts(counts);
  return ES_write_grid_counts(entity, counts);
}

int ES_read_hatching(unsigned int object, int* kind, double values[4]) {
  object = ES_SHADOW_ask_vde_entity(object);
  if (rm503(&object, &ES_HTCHNG_KEY) <= 0) return 0;
  const auto* units = static_cast<const uint32_t*>(RM_ask_complex_record(object, ES_HTCHNG_KEY, 1, RM_access_read));
  std::memcpy(kind, &units[0], sizeof(int));
  for (int i = 0; i < 4; ++i) std::memcpy(&values[i], &units[1 + 4 * i], sizeof(double));
  return 1;
}

int ES_write_hatching(unsigned int object, int kind, const double values[4]) {
  object = ES_SHADOW_ask_vde_entity(object);
  ES__write_hatching_record(object, kind, values);
  const int kernel_tag = KernelTagOf(object);
  if (kernel_tag == 0) return 0;
  QX_write_hatching(kernel_tag, kind, values);
  return 1;
}

void ES__write_hatching_record(unsigned int object, int kind, const double values[4]) {
  RefuseOccurrence(object);
  if (kind != 2 && kind != 3 && kind != ES_HATCH_PARAMETER_GRID) {
    if (MACH__checking_level > 0) ERROR_internal(__FILE__, __LINE__, "Hatching type %d is not valid", kind);
    return;
  }
  if (rm503(&object, &ES_HTCHNG_KEY) == 0) {
    int item = 0;
    rm206(&object, &ES_HTCHNG_KEY, &item);
  }
  auto* units = static_cast<uint32_t*>(RM_ask_complex_record(object, ES_HTCHNG_KEY, 1, RM_access_write));
  std::memcpy(&units[0], &kind, sizeof(int));
  for (int i = 0; i < 4; ++i) std::memcpy(&units[1 + 4 * i], &values[i], sizeof(double));
}

void ES_remove_hatching(unsigned int object) {
  object = ES_SHADOW_ask_vde_entity(object);
  if (rm503(&object, &ES_HTCHNG_KEY) > 0) rm221(&object, &ES_HTCHNG_KEY);
  const int kernel_tag = KernelTagOf(object);
  if (IsValidKernelEntity(kernel_tag)) QX_remove_hatching(kernel_tag);
}

void ES_remove_reflectivity(unsigned int object) {
  object = ES_SHADOW_ask_vde_entity(object);
  if (rm503(&object, &ES_REFLECTIVITY_KEY) > 0) rm221(&object, &ES_REFLECTIVITY_KEY);
  const int kernel_tag = KernelTagOf(object);
  if (kernel_tag != 0 && kernel_tag != -1 && QGLOAD_ask_tag_loaded(kernel_tag)) QX_remove_reflectivity(kernel_tag);
}

void ES_remove_display_attributes(unsigned int object) { QX_remove_display_attributes(KernelTagOf(object)); }

int ES_reset_display_attribs(unsigned int face) {
  face = ES_SHADOW_ask_vde_entity(face);
  const int kernel_tag = KernelTagOf(face);
  // Without a kernel face there is nothing to mirror the data onto.
  if (kernel_tag == 0) return 1;
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  if (ES_read_hatching(face, &kind, values) == 1) {
    bool valid = true;
    for (double value : values) valid = valid && MACH_is_valid_double(value);
    if (valid) {
      QX_write_hatching(kernel_tag, kind, values);
    } else if (MACH__checking_level >= 1) {
      ERROR_lprintf("ES_reset_display_attribs: face_eid %u has invalid real hatch value\n", face);
    }
  }
  int translucency = 0;
  if (ES_read_translucency(face, &translucency) == ES_DISP_ATTR_SUCCESS) {
    QX_set_translucency(kernel_tag, translucency, true);
  }
  int colour = 0;
  ES_read_face_color(face, &colour);
  if (colour == ES_COLOR_INHERIT_FROM_BODY) {
    // The face shows its body's colour: a colour of its own on the kernel face would hide it (and
    // 32767 is no palette colour).
    QX_delete_color(kernel_tag);
  } else {
    QX_set_color(kernel_tag, colour, true);
  }
  return 1;
}
