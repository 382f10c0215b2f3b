// Grid counts of solid bodies (UVGRID record) and faces (hatching of kind 22, spacing of the grid
// lines over the kernel face's parameter range), and the hatching record they use.
#include <es_grid_counts.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_ki.h>
#include <kora/error.h>
#include <kora/face_grid_defaults.h>
#include <kora/legacy_commons.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <climits>
#include <cmath>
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

// The face's parameter ranges (u min, u max, v min, v max); false when the kernel cannot say. The
// caller names the failures it handles: only those come back quietly.
bool ParameterRanges(int face, double ranges[4], int handled_count) {
  const int handled[] = {900, 947};
  KI_error_set_hit_list(handled_count, handled);
  int ifail = 0;
  KI_enpben(&face, ranges, &ifail);
  return ifail == 0;
}

// Grid counts as hatching: the parameter grid with the spacing of the lines in u and v.
void GridToHatching(int face, const int counts[2], int* kind, double values[4]) {
  *kind = ES_HATCH_PARAMETER_GRID;
  for (int i = 0; i < 4; ++i) values[i] = 0.0;
  double ranges[4] = {0, 0, 0, 0};
  if (!ParameterRanges(face, ranges, 1)) return;
  for (int i = 0; i < 2; ++i) {
    if (counts[i] != 0) values[i] = (ranges[2 * i + 1] - ranges[2 * i]) / (counts[i] + 1);
  }
}

// Hatching as grid counts: only the parameter grid has them.
void HatchingToGrid(int face, int kind, const double values[4], int counts[2]) {
  counts[0] = counts[1] = 0;
  if (kind != ES_HATCH_PARAMETER_GRID) return;
  const double number_tol = EQ_ask_number_tolerance();
  const double tolerance = number_tol > 0.0 ? number_tol : 1e-10;
  double ranges[4] = {0, 0, 0, 0};
  if (!ParameterRanges(face, ranges, 2)) return;
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(values[i]) <= tolerance) continue;
    const double n = std::round((ranges[2 * i + 1] - ranges[2 * i]) / values[i]);
    // A spacing that gives no number (-1) or more lines than an int holds is handed on as an
    // invalid count for the reader to report, never as a wrapped value.
    if (std::isnan(n)) {
      counts[i] = -1;
    } else if (n - 1 >= static_cast<double>(INT_MAX)) {
      counts[i] = INT_MAX;
    } else {
      counts[i] = n > 0 ? static_cast<int>(n - 1) : 0;
    }
  }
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

void RefuseOccurrence(unsigned int tag) {
  if (MACH__checking_level > 0 && OCC_is_occurrence(tag)) {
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
    HatchingToGrid(kernel_tag, kind, values, counts);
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
  const unsigned int proto = ES__find_prototype_of_occ(entity);
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(proto, &type, &subtype);
  if (subtype != ES_SOLID_SUBTYPE_FACE) {
    KORA_ASSERT(subtype == ES_SOLID_SUBTYPE_BODY);
    const int items = rm503(&proto, &ES_UVGRID_KEY);
    const int first = 1;
    if (counts[0] == 0 && counts[1] == 0) {
      if (items > 0) rm222(&proto, &ES_UVGRID_KEY, &first, &items);
    } else if (items > 0) {
      rm412(&proto, &ES_UVGRID_KEY, &first, &first, counts);
    } else {
      rm202(&proto, &ES_UVGRID_KEY, &first, counts);
    }
    return 1;
  }
  if (counts[0] == 0 && counts[1] == 0) {
    ES_remove_hatching(proto);
    return 1;
  }
  const int kernel_tag = KernelTagOf(proto);
  if (IsValidKernelEntity(kernel_tag)) {
    int kind = 0;
    double values[4] = {0, 0, 0, 0};
    GridToHatching(kernel_tag, counts, &kind, values);
    ES_write_hatching(proto, kind, values);
  }
  return 1;
}

int ES_write_def_grid_counts(unsigned int entity) {
  int counts[2] = {0, 0};
  QX_ask_default_face_grid_counts(counts);
  return ES_write_grid_counts(entity, counts);
}

int ES_read_hatching(unsigned int object, int* kind, double values[4]) {
  if (rm503(&object, &ES_HTCHNG_KEY) <= 0) return 0;
  const auto* units = static_cast<const uint32_t*>(RM_ask_complex_record(object, ES_HTCHNG_KEY, 1, RM_access_read));
  std::memcpy(kind, &units[0], sizeof(int));
  for (int i = 0; i < 4; ++i) std::memcpy(&values[i], &units[1 + 4 * i], sizeof(double));
  return 1;
}

int ES_write_hatching(unsigned int object, int kind, const double values[4]) {
  ES__write_hatching_record(object, kind, values);
  return KernelTagOf(object) != 0 ? 1 : 0;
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
  if (rm503(&object, &ES_HTCHNG_KEY) > 0) rm221(&object, &ES_HTCHNG_KEY);
}
