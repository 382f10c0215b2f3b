// Sections of bodies into host curves and splits of bodies by the sheet of a plane, datum plane
// or face, each split inside an undo mark that is taken back when it fails.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_sections.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/legacy/legacy_session.h>
#include <kora/cm_qk_bodies.h>
#include <kora/cmerr_marks.h>
#include <kora/error.h>
#include <kora/qk_body_strip.h>
#include <kora/rm_records.h>
#include <qx_body_split.h>
#include <qx_cuts.h>
#include <qx_occurrences.h>
#include <qx_surfaces.h>
#include <qx_table.h>
#include <qxerr.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "kernel/legacy/ki_list_helpers.h"

using Kora::LegacyKi::Delete;
using Kora::LegacyKi::Failed;
using Kora::LegacyKi::ListTags;
using Kora::LegacyKi::NewList;

namespace {

constexpr int kBodyClass = 5006;
constexpr int kPlaneType = 46;
constexpr int kDatumPlaneType = 197;
constexpr int kBoundU = 15801;
constexpr int kBoundV = 15802;
constexpr int kSolidType = 70;
constexpr int kFaceSubtype = 2;

bool Flagged() { return vkierr.flag != QXERR_FLAG_NONE; }

int Count(int list) {
  int n = 0, status = 0;
  colist(&list, &n, &status);
  Failed(status);
  return n;
}

void DeleteBodiesAndList(int& list) {
  for (int body : ListTags(list)) Delete(body);
  Delete(list);
}

// The sheet of a plane or datum plane: its parameter box clamped to +-500 in u and v.
int PlaneSheet(tag_t entity, int* status) {
  vkierr.context = QXERR_CONTEXT_SURFACE_TYPE;
  int plane = 0, kernel_type = 0;
  qxsusu(&entity, &plane, &kernel_type, status);
  if (*status != 0 || plane == 0 || Flagged()) return 0;
  double ranges[4] = {0, 0, 0, 0};
  int kinds[4] = {0, 0, 0, 0};
  ensupa(&plane, ranges, kinds, status);
  if (Failed(*status)) {
    Delete(plane);
    return 0;
  }
  for (double& r : ranges) r = std::clamp(r, -QXSPLT_PLANE_HALF_SIZE, QXSPLT_PLANE_HALF_SIZE);
  int lists[2] = {NewList(QW_CLASS_real_list), NewList(QW_CLASS_real_list)};
  const int at = 0, two = 2;
  for (int i = 0; i < 2; ++i) {
    ptrlli(&lists[i], &at, &two, &ranges[2 * i], status);
    Failed(*status);
  }
  const int n_options = 2;
  const int options[2] = {kBoundU, kBoundV};
  int sheet = 0;
  KI_crbyge(&plane, &n_options, options, lists, &sheet, status);
  Failed(*status);
  Delete(lists[0]);
  Delete(lists[1]);
  // The sheet has a surface of its own.
  Delete(plane);
  return sheet;
}

// Switches the host's error traceback on for the split and back to what it was.
class Traceback {
 public:
  Traceback() : was_(ERROR_set_traceback(true)) {}
  ~Traceback() { ERROR_set_traceback(was_); }
  Traceback(const Traceback&) = delete;
  Traceback& operator=(const Traceback&) = delete;

 private:
  bool was_;
};

// Splits one body by a sheet copy (the two members of the pair list) inside the undo mark "split
// body": the host pieces as a new integer list (0 when the split failed) and the status.
// `registered` tells whether the body had modelling data before the routine took it off.
int SplitOne(int pair, int body, bool registered, int* status) {
  *status = 0;
  int pieces = 0;
  int mark = 0;
  Traceback traceback;
  try {
    mark = CMERR_set_temp_undo_mark("split body");
    int members[2] = {0, 0};
    const int first = 1, two = 2;
    gttgli(&pair, &first, &two, members, status);
    if (!Failed(*status)) {
      int results = 0, n_results = 0;
      QX_maim(&members[0], &members[1], &results, &n_results, status);
      if (*status == 0) {
        const int n = Count(results);
        pieces = NewList(QW_CLASS_int_list);
        for (int j = 1; j <= n; ++j) {
          int kernel = 0;
          const int one = 1;
          int code = 0;
          gttgli(&results, &j, &one, &kernel, &code);
          Failed(code);
          unsigned int host = 0;
          qxlook(&kernel, &host);
          const int value = static_cast<int>(host);
          ptinli(&pieces, &j, &one, &value, &code);
          Failed(code);
        }
      }
      Delete(results);
    }
    CMERR_delete_to_mark(mark);
  } catch (const std::exception& e) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    *status = severe.askCode();
    CMERR_undo_and_delete_mark(mark);
    pieces = 0;
  }
  // The body's modelling data went before the mark was set, so neither the boolean's own clean-up
  // nor the undo gives it back: a body the split left as it was takes it again (only a body that
  // had it: one without stays without).
  if (*status != 0 && registered && !cm_qk_solid(body)) ui_add_cmod_data(body);
  return pieces;
}

}  // namespace

void qxsect(const int* bodies, const int* /*unused*/, const int* count, const int* tool, int* curves, int* n_curves,
            int* status) {
  *curves = 0;
  *n_curves = 0;
  *status = 0;
  int copies = NewList(QW_CLASS_tag_list);
  for (int i = 1; i <= *count; ++i) {
    int body = 0, copy = 0;
    const int one = 1, at = 0;
    int code = 0;
    gttgli(bodies, &i, &one, &body, &code);
    if (Failed(code)) continue;
    copyen(&body, &copy, &code);
    if (Failed(code)) continue;
    pttgli(&copies, &at, &one, &copy, &code);
    Failed(code);
  }

  int fresh = 0;
  qxebul(&fresh);
  int front = 0, back = 0, pieces = 0, n_pieces = 0;
  int code = 0;
  sectby(&copies, tool, &front, &back, &pieces, &n_pieces, &code);
  if (Failed(code)) {
    *status = code;
    for (int copy : ListTags(copies)) Delete(copy);
  } else {
    const int n_front = Count(front), n_back = Count(back);
    if (n_pieces > 0) {
      // The side with more bodies holds the faces the curves come from; a tie goes to the back.
      const int chosen = n_front > n_back ? front : back;
      *curves = NewList(QW_CLASS_int_list);
      const std::vector<int> faces = ListTags(pieces);
      for (int piece : faces) {
        int owner = 0, position = 0;
        idscen(&piece, &kBodyClass, &owner, &code);
        if (Failed(code)) continue;
        srchtg(&chosen, &owner, &position, &code);
        if (Failed(code) || position == 0) continue;
        qxsccu(&piece, curves, n_curves, &code);
        if (Flagged()) {
          *status = code;
          break;
        }
      }
    }
    DeleteBodiesAndList(front);
    DeleteBodiesAndList(back);
    Delete(pieces);
  }
  Delete(copies);
  qxebul(&fresh);
}

void qxsplt(const int* bodies, const int* hosts, const int* count, const unsigned int* tool, int* pieces,
            int* n_pieces, int* status) {
  *pieces = 0;
  *n_pieces = 0;
  *status = 0;
  int type = 0, subtype = 0;
  rm515(tool, &type, &subtype);
  int sheet = 0;
  if (type == kPlaneType || type == kDatumPlaneType) {
    sheet = PlaneSheet(*tool, status);
  } else if (type == kSolidType && subtype == kFaceSubtype) {
    const int mode = 0;
    int body = 0, face = 0, surface = 0;
    // An occurrence's face comes as a placed copy of its body, which goes once the sheet is made.
    const bool copied = qx_ftn_ask_tags_of_face(tool, &mode, &body, &face, &surface) == 1;
    if (face != 0) {
      crshfa(&face, &sheet, status);
      Failed(*status);
    }
    if (copied) Delete(body);
  } else {
    *status = QXSPLT_ERR_BAD_TOOL;
    return;
  }
  if (Flagged() || sheet == 0) {
    if (*status == 0) *status = QXSPLT_ERR_BAD_TOOL;
    return;
  }
  *status = 0;
  strip_qk_body(sheet);

  int pair = NewList(QW_CLASS_tag_list);
  *pieces = NewList(QW_CLASS_int_list);
  for (int i = 1; i <= *count; ++i) {
    const int one = 1;
    int code = 0;
    unsigned int host = 0;
    int host_value = 0, body = 0;
    gtinli(hosts, &i, &one, &host_value, &code);
    if (Failed(code)) continue;
    host = static_cast<unsigned int>(host_value);
    es7010(&host, &body);
    const bool registered = ui_remove_cmod_data(body) == 0;
    pttgli(bodies, &i, &one, &body, &code);
    Failed(code);
    int copy = 0;
    copyen(&sheet, &copy, &code);
    if (Failed(code)) {
      if (registered && !cm_qk_solid(body)) ui_add_cmod_data(body);
      *status = code;
      continue;
    }
    const int first = 1, second = 2;
    pttgli(&pair, &first, &one, &body, &code);
    Failed(code);
    pttgli(&pair, &second, &one, &copy, &code);
    Failed(code);

    int split = 0;
    int piece_list = SplitOne(pair, body, registered, &split);
    if (split != 0) {
      *status = split;
      // The copy the boolean did not take goes now.
      int cls = 0;
      if (QW_ENTITY_ask_class(copy, &cls) == 0 && cls == QW_CLASS_body) Delete(copy);
    }
    if (piece_list == 0) continue;
    for (int j = 1; j <= Count(piece_list); ++j) {
      int value = 0;
      gtinli(&piece_list, &j, &one, &value, &code);
      if (Failed(code)) continue;
      const int at = 0;
      ptinli(pieces, &at, &one, &value, &code);
      Failed(code);
      ++*n_pieces;
    }
    Delete(piece_list);
  }
  Delete(pair);
  Delete(sheet);
}
