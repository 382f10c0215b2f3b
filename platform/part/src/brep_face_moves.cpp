// The direct move of the faces of host face references by a kernel transform, the host brought up
// to date with what the move changed.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_face_move.h>
#include <kora/brep_face_moves.h>
#include <kora/cm_qk_bodies.h>
#include <kora/frec_refs.h>
#include <kora/tag.h>

#include <algorithm>
#include <vector>

#include "part_internal.h"

namespace {

constexpr int kKernelFailureBase = 820000;

}  // namespace

int ui_move_brep_faces(int frefs, int transform) {
  Kora::Part::KernelCodesScope quiet;
  int n = 0, ifail = 0;
  KI_colist(&frefs, &n, &ifail);
  if (ifail != 0) return kKernelFailureBase + ifail;
  std::vector<int> refs(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) {
    const int first = 1;
    KI_gttgli(&frefs, &first, &n, refs.data(), &ifail);
    if (ifail != 0) return kKernelFailureBase + ifail;
  }
  std::vector<int> faces, bodies;
  for (int ref : refs) {
    const int face = FREF_ask_kernel_face_of_fref(static_cast<tag_t>(ref));
    int body = 0;
    if (face == 0 || QW_FACE_ask_body(face, &body) != 0) continue;
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  }
  if (faces.empty()) return CM_ERR_NO_FACES_TO_MOVE;
  const int code = QW_FACE_transform(static_cast<int>(faces.size()), faces.data(), transform);
  if (code != 0) return kKernelFailureBase + code;
  for (int body : bodies) change_qk_body(body);
  // The host's solids follow the faces and edges the move changed, made and deleted.
  update_qk_board(0);
  qxobul_qk_board();
  return 0;
}
