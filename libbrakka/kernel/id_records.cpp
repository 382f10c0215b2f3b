// The id record store: an unbalanced search tree of ids in the host's persistent memory, each
// node with a list of data blocks (counts, integers, then reals packed right after them).
#include <kora/error.h>
#include <kora/sm.h>
#include <qx_id_records.h>

#include <cstdint>
#include <cstring>

namespace {

struct RecordLink {
  RecordLink* next;
  unsigned char* block;
};

struct IdNode {
  int32_t id;
  RecordLink* records;
  IdNode* left;
  IdNode* right;
};

IdNode* g_root = nullptr;

template <class T>
T* Persistent() {
  return static_cast<T*>(SM_alloc_persistent(sizeof(T)));
}

IdNode* NewNode(int id) {
  IdNode* node = Persistent<IdNode>();
  node->id = id;
  node->records = nullptr;
  node->left = nullptr;
  node->right = nullptr;
  return node;
}

IdNode* Find(int id) {
  IdNode* node = g_root;
  while (node != nullptr && node->id != id) node = id < node->id ? node->left : node->right;
  return node;
}

int32_t IntsOf(const unsigned char* block) {
  int32_t n;
  std::memcpy(&n, block, sizeof(n));
  return n;
}

int32_t RealsOf(const unsigned char* block) {
  int32_t n;
  std::memcpy(&n, block + 4, sizeof(n));
  return n;
}

void FreeTree(IdNode* node) {
  while (node != nullptr) {
    FreeTree(node->left);
    for (RecordLink* link = node->records; link != nullptr;) {
      RecordLink* next = link->next;
      SM_free(link->block);
      SM_free(link);
      link = next;
    }
    IdNode* right = node->right;
    SM_free(node);
    node = right;
  }
}

}  // namespace

void QX_add_id(const int* id, const int* n_ints, const int* ints, const int* n_reals, const double* reals) {
  if (*n_ints < 0 || *n_reals < 0) {
    // No block holds a negative count: it would size the allocation wrongly.
    ERROR_lprintf("QX_add_id: counts %d and %d for id %d, nothing recorded\n", *n_ints, *n_reals, *id);
    return;
  }
  IdNode* node = nullptr;
  if (g_root == nullptr) {
    node = g_root = NewNode(*id);
  } else {
    IdNode* at = g_root;
    while (node == nullptr) {
      if (*id == at->id) {
        node = at;
      } else if (*id < at->id) {
        if (at->left == nullptr) node = at->left = NewNode(*id);
        at = at->left;
      } else {
        if (at->right == nullptr) node = at->right = NewNode(*id);
        at = at->right;
      }
    }
  }
  RecordLink* link = Persistent<RecordLink>();
  link->next = nullptr;
  const size_t int_bytes = 4 * static_cast<size_t>(*n_ints);
  const size_t real_bytes = 8 * static_cast<size_t>(*n_reals);
  link->block = static_cast<unsigned char*>(SM_alloc_persistent(int_bytes + real_bytes + 8));
  const int32_t counts[2] = {*n_ints, *n_reals};
  std::memcpy(link->block, counts, 8);
  if (int_bytes > 0) std::memcpy(link->block + 8, ints, int_bytes);
  if (real_bytes > 0) std::memcpy(link->block + 8 + int_bytes, reals, real_bytes);
  RecordLink** tail = &node->records;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = link;
}

void QX_ask_id(const int* id, const int* index, int* n_ints, int* ints, int* n_reals, double* reals, int* state) {
  IdNode* node = *index < 1 ? nullptr : Find(*id);
  if (node == nullptr) {
    *state = -1;
    return;
  }
  RecordLink* link = node->records;
  for (int i = 1; i < *index && link != nullptr; ++i) link = link->next;
  if (link == nullptr) {
    *state = -1;
    return;
  }
  const unsigned char* block = link->block;
  const int32_t total_ints = IntsOf(block), total_reals = RealsOf(block);
  if (*state == 0) {
    *state = 1;
    *n_ints = total_ints;
    if (total_ints > 0) std::memcpy(ints, block + 8, 4 * static_cast<size_t>(total_ints));
  }
  const int k = *state;
  const int start = QX_ID_CHUNK_REALS * (k - 1);
  // A state the store never handed out reads nothing.
  if (k < 1 || start > total_reals) {
    *state = -1;
    return;
  }
  int chunk = 0;
  if (total_reals > QX_ID_CHUNK_REALS * k) {
    chunk = QX_ID_CHUNK_REALS;
    *state = k + 1;
  } else {
    chunk = total_reals - start;
    *state = 0;
  }
  *n_reals = chunk;
  if (chunk > 0) {
    std::memcpy(reals, block + 8 + 4 * static_cast<size_t>(total_ints) + 8 * static_cast<size_t>(start),
                8 * static_cast<size_t>(chunk));
  }
}

void qxfeid() {
  FreeTree(g_root);
  g_root = nullptr;
}

void qxinte() { g_root = nullptr; }
