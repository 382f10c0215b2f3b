// Cutting host bodies by a tool into host pieces on its two sides, host curves of the edges of a
// section piece, the rays of the display's selection path, two empty lists and the close of the
// selection path's file.
#include <es_display_words.h>
#include <es_sheets.h>
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_sections.h>
#include <gemkor/qw_attrib.h>
#include <kernel/legacy/legacy_session.h>
#include <kora/bref.h>
#include <kora/bref_partitions.h>
#include <kora/cg_output.h>
#include <kora/cm_qk_bodies.h>
#include <kora/cu_mode.h>
#include <kora/fm_close.h>
#include <kora/kfp_edge_curves.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/rm_entity_header.h>
#include <kora/section_display.h>
#include <kora/toler.h>
#include <kora/undo_qg_kernel.h>
#include <qx_cuts.h>
#include <qx_sweeps.h>
#include <qx_table.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/legacy/ki_list_helpers.h"

using Kora::LegacyKi::Delete;
using Kora::LegacyKi::Failed;
using Kora::LegacyKi::ListTags;
using Kora::LegacyKi::NewList;

namespace {

// qxcuts brings the body list in line with the host entities, puts each body's display values on
// it, runs the kernel cut, then makes host entities from the two side lists and gives new pieces
// their own undo partition. qxsccu walks a section piece loop by loop and edge by edge, adding the
// curves to the caller's list. qxcolr fills the shared selxip record; qxclos takes its file unit
// from the same record, which qxcolr does not set. The list tags handed out by qxcuts and qxelst
// pass to the caller.
constexpr int kEdgeClass = 5002;
constexpr int kLoopClass = 5003;
constexpr int kFamilyItem = 4;
constexpr int kDrawnCreation = 2;
constexpr const char* kDisplayAttribute = "QK2/QK02_LCFD_ATTRIBUTE";

// Carries the body's display values over to the pieces a cut makes of it: es7002 makes the solid
// entity of a new piece with the layer, colour, font and width the attribute holds.
void AttachDisplayValues(int body, unsigned int host) {
  int attdef = 0;
  if (QW_ATTDEF_find(kDisplayAttribute, &attdef) != 0 || attdef == 0) return;
  // The order is fixed: layer, colour, font, width. The font therefore comes third although its
  // reader, es0012, has the highest number.
  int values[4] = {0, 0, 0, 0};
  es0003(&host, &values[0]);
  es0004(&host, &values[1]);
  es0012(&host, &values[2]);
  es0007(&host, &values[3]);
  int status = 0;
  int old = 0;
  KI_idaten(&body, &attdef, &old, &status);
  if (Failed(status)) return;
  // A body cut before keeps only the values of this cut.
  if (old != 0) Delete(old);
  int list = NewList(QW_CLASS_int_list);
  if (vkierr.flag != QXERR_FLAG_NONE) return;
  const int at = 0, n = 4;
  ptinli(&list, &at, &n, values, &status);
  if (!Failed(status)) {
    const int no_reals = 0;
    int attrib = 0;
    creatt(&body, &attdef, &list, &no_reals, &attrib, &status);
    Failed(status);
  }
  Delete(list);
}

// Gives every body whose modelling data the routine took off its data again.
void Reregister(const std::vector<int>& bodies) {
  // A body for which cm_qk_solid already finds something is passed over, so its data is not added
  // twice.
  for (int body : bodies) {
    if (!cm_qk_solid(body)) ui_add_cmod_data(body);
  }
}

// Moves a new piece into an undo partition of its own and gives its feature context that
// partition.
void GivePartition(int piece) {
  // Each step needs the one before it, so a failure ends the work there. A piece without a feature
  // context has still been moved into the new partition.
  int partition = 0;
  int status = UNDO_QG_create_partition(&partition);
  if (Failed(status)) return;
  status = UNDO_CM_move_body_partition(piece, partition);
  if (Failed(status)) return;
  const tag_t bref = BREF_ask_bref_of_target(piece);
  if (bref == NULL_TAG) return;
  BREF_set_partition_of_bref(bref, partition);
  FREC_delete_mark_of_frec(BREF_ask_root_feature(bref));
}

}  // namespace

void es0150(const unsigned int* entity, const int* attribute) {
  const int item = RM_DISPLAY_ITEM_COLOUR;
  rmwdsp(entity, &item, attribute);
}

void es0039(const unsigned int* entity, const int* mark) {
  const int item = ES_DISPLAY_ITEM_VIEW_DEPENDENT;
  rmwdsp(entity, &item, mark);
}

void qxcuts(const int* bodies, const unsigned int* hosts, const int* count, const int* tool, int* front,
            int* front_count, int* back, int* back_count, int* status) {
  *front = *back = 0;
  *front_count = *back_count = 0;
  *status = 0;
  std::vector<int> kernel_bodies;
  std::vector<int> unregistered;
  for (int i = 1; i <= *count; ++i) {
    int body = 0;
    es7010(&hosts[i - 1], &body);
    kernel_bodies.push_back(body);
    // Only bodies for which the removal returned 0 are noted, so a failed cut gives data back to
    // these and no others.
    if (ui_remove_cmod_data(body) == 0) unregistered.push_back(body);
    int code = 0;
    const int one = 1;
    // Writes the body the host entity holds now into place i, counted from 1, of the list. sectby
    // reads that list and never sees the host entities.
    pttgli(bodies, &i, &one, &body, &code);
    Failed(code);
    int family[3] = {0, 0, 0};
    enenty(&body, &kFamilyItem, family, &code);
    Failed(code);
    // Has to come before sectby, while the body is still whole, so that the values are there for
    // es7002 to read from the pieces.
    AttachDisplayValues(body, hosts[i - 1]);
  }

  int fresh = 0;
  qxebul(&fresh);
  int sides[2] = {0, 0};
  int section_pieces = 0, n_section_pieces = 0;
  int code = 0;
  sectby(bodies, tool, &sides[0], &sides[1], &section_pieces, &n_section_pieces, &code);
  if (Failed(code)) {
    // The bodies are whole again: they take back the modelling data the cut took off them.
    Reregister(unregistered);
    *status = code;
    return;
  }

  int* host_lists[2] = {front, back};
  int* host_counts[2] = {front_count, back_count};
  for (int s = 0; s < 2; ++s) {
    int n = 0;
    colist(&sides[s], &n, &code);
    Failed(code);
    // A side without pieces still gets a list, an empty one, and es7002 is called only with at
    // least one piece.
    if (n == 0) {
      *host_lists[s] = NewList(QW_CLASS_int_list);
    } else {
      es7002(&sides[s], &n, host_lists[s]);
    }
    *host_counts[s] = n;
  }
  qxcuts_add_lists_to_model(tool, &sides[0], &sides[1], &code);
  // The failure is reported but does not end the routine: the host pieces exist by now, so the
  // partitions and the clearing up below still have to run.
  if (Failed(code)) *status = code;

  for (int s = 0; s < 2; ++s) {
    for (int piece : ListTags(sides[s])) {
      unsigned int entity = 0;
      qxlook(&piece, &entity);
      // A piece whose entity is one of the caller's hosts carries on that body and stays in its
      // partition; only pieces with another entity get a new one.
      const bool given = std::find(hosts, hosts + *count, entity) != hosts + *count;
      if (!given) GivePartition(piece);
    }
  }
  Delete(sides[0]);
  Delete(sides[1]);
  Delete(section_pieces);
}

// The count is added to and never reset, so the caller sets its starting value. On a failure, the
// curves added so far stay in the list and in the count.
void qxsccu(const int* piece, const int* curves, int* count, int* status) {
  *status = 0;
  int loops = 0, edges = 0;
  // Holds references, not copies, so that every return deletes the lists loops and edges name at
  // that moment.
  struct Working {
    int& loops;
    int& edges;
    ~Working() {
      Delete(loops);
      Delete(edges);
    }
  } working{loops, edges};

  idcoen(piece, &kLoopClass, &loops, status);
  if (Failed(*status)) return;
  for (int loop : ListTags(loops)) {
    Delete(edges);
    idcoen(&loop, &kEdgeClass, &edges, status);
    if (Failed(*status)) return;
    for (int edge : ListTags(edges)) {
      unsigned int curve = kfp_qg_edge(edge, TOLER_ask_distance_tol());
      if (curve == NULL_TAG) continue;  // an edge without a curve draws nothing
      int mode = 0;
      cu0007(&mode);
      // Only in this creation mode does the curve get the colour dsp594 supplies and the
      // view-dependent mark.
      if (mode == kDrawnCreation) {
        int attribute = 0;
        dsp594(&attribute);
        es0150(&curve, &attribute);
        const int mark = 1;
        es0039(&curve, &mark);
      }
      const int at = 0, one = 1;
      const int value = static_cast<int>(curve);
      ptinli(curves, &at, &one, &value, status);
      if (Failed(*status)) return;
      ++*count;
    }
  }
}

void qxcolr(const int* mode, const int* n_points, const double* points, int* n_rays, int* steps, int* status) {
  if (*n_points < 1) {
    *status = QXCOLR_ERR_BAD_COUNT;
    return;
  }
  // The first point is the start; the others are ray vectors. The split below gives each ray at
  // least 8 samples when there are 8 or more vectors, with at most 31 rays and 255 samples in all.
  int n = *n_points - 1;
  int k = std::max(*n_rays, 1);
  int per_ray = 0;
  if (n >= 256) {
    // With 300 vectors, 10 rays get 25 samples each, 250 in all; 40 rays would get 6, so it
    // becomes 31 rays of 8, 248 in all.
    per_ray = 255 / k;
    if (per_ray < 8) {
      per_ray = 8;
      k = 31;
    }
    n = per_ray * k;
  } else if (n < 8) {
    per_ray = n;
    k = 1;
  } else {
    // With 100 vectors, 20 rays would get 5 samples each, so the count drops to 12 rays of 8 and n
    // becomes 96.
    per_ray = n / k;
    if (per_ray < 8) {
      per_ray = 8;
      k = n / 8;
    }
    n = per_ray * k;
  }
  *n_rays = k;
  *steps = per_ray;
  *status = 0;
  selxip.n_elements = k;
  selxip.last_samples = per_ray;
  selxip.samples = per_ray;
  selxip.ray_flag = 0;

  const bool display = !(SCRIPTOR_in_batch() || *mode == 2);
  // Without both device capabilities the routine ends with status 0 and the counts set, but the
  // start and the elements in selxip keep their earlier contents. In batch or mode 2 the rays are
  // recorded without drawing.
  if (display && !(DSS_DVC_ask_logical_cap(6) && DSS_DVC_ask_logical_cap(26))) return;

  std::copy(points, points + 3, selxip.start);
  if (display) {
    // One vertex for the start and one for each sample: 12 rays of 8 announce 97.
    const int pen = -1, polyline = 0, count = n + 1;
    cgshb(&pen);
    cgbcr(&polyline, &count);
    cgcrp(points);
  }
  for (int i = 0; i < k && i < SELXIP_common_s::kMaxElements; ++i) {
    const double* d = points + 3 * (i + 1);
    SELXIP_element_s& e = selxip.elements[i];
    const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // The test is on the square, so a vector of length 1e-5 or less counts as zero: its length and
    // direction become 0 and nothing is divided by it.
    const double length = squared > 1e-10 ? std::sqrt(squared) : 0.0;
    for (int c = 0; c < 3; ++c) {
      e.end[c] = d[c];
      e.direction[c] = length > 0.0 ? d[c] / length : 0.0;
    }
    e.length = length;
    if (!display) continue;
    for (int j = 1; j <= per_ray; ++j) {
      // Sample j lies at j / per_ray of the vector: with 8 samples, the second is at a quarter and
      // the last at its tip.
      const double p[3] = {j * d[0] / per_ray, j * d[1] / per_ray, j * d[2] / per_ray};
      cgcrp(p);
    }
  }
  if (display) cgecr();
}

void qxelst(int* list1, int* list2) {
  *list1 = NewList(QW_CLASS_int_list);
  *list2 = NewList(QW_CLASS_int_list);
}

void qxclos(int* status) {
  const int keep = 0;
  fm1400(&selxip.file_unit, &keep, status);
}
