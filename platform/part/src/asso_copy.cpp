// Associative copies of kernel bodies with the face and edge counterparts paired by kernel order.
#include <gemkor/gemkor.h>
#include <kora/asso_copy.h>
#include <kora/sm.h>

#include <cstring>
#include <vector>

namespace {

// The kernel's array is copied into a vector and freed here, also when the ask failed. A failed
// ask gives an empty vector, as a body without such entities does, so callers must read the code
// first.
std::vector<int> Ask(QW_ERROR_code_t (*ask)(int, int*, int**), int body, int* code) {
  int n = 0;
  int* tags = nullptr;
  *code = ask(body, &n, &tags);
  std::vector<int> out;
  if (*code == 0 && tags != nullptr) out.assign(tags, tags + n);
  if (tags != nullptr) QW_MEMORY_free(tags);
  return out;
}

// An empty list becomes a null array, which goes with a count of 0.
int* ToSm(const std::vector<int>& tags) {
  if (tags.empty()) return nullptr;
  auto* out = static_cast<int*>(SM_alloc(tags.size() * sizeof(int)));
  std::memcpy(out, tags.data(), tags.size() * sizeof(int));
  return out;
}

}  // namespace

int ASSO_CopyBodyWithTracking(int body, int* copy, int* n_faces, int** faces, int** face_copies, int* n_edges,
                              int** edges, int** edge_copies) {
  *copy = 0;
  *n_faces = *n_edges = 0;
  *faces = *face_copies = *edges = *edge_copies = nullptr;
  int code = 0;
  const std::vector<int> f = Ask(QW_BODY_ask_faces, body, &code);
  if (code != 0) return code;
  const std::vector<int> e = Ask(QW_BODY_ask_edges, body, &code);
  if (code != 0) return code;
  int made = 0;
  code = QW_ENTITY_copy(body, &made);
  if (code != 0) return code;
  const std::vector<int> fc = Ask(QW_BODY_ask_faces, made, &code);
  const std::vector<int> ec = code == 0 ? Ask(QW_BODY_ask_edges, made, &code) : std::vector<int>();
  // Counterparts are matched by index alone: faces[i] belongs to face_copies[i]. With unequal
  // counts that pairing means nothing, so the copy is deleted, and the outputs keep the zeros and
  // nulls set at the start.
  if (code != 0 || fc.size() != f.size() || ec.size() != e.size()) {
    QW_ENTITY_delete(1, &made);
    return code != 0 ? code : ASSO_ERR_NOT_TRACKED;
  }
  *copy = made;
  *n_faces = static_cast<int>(f.size());
  *faces = ToSm(f);
  *face_copies = ToSm(fc);
  *n_edges = static_cast<int>(e.size());
  *edges = ToSm(e);
  *edge_copies = ToSm(ec);
  return 0;
}
