// The split of target bodies by tool bodies (QX_maim): the host's modelling data taken off the
// bodies, the kernel boolean on copies of the tools, and every piece given modelling data again
// with its own target's display properties and density (a boolean failing part way takes the
// kernel back to where it was before the first target); tag arrays of bodies and lists; and the
// node-identifier check of a body's faces and edges.
#include <es_density.h>
#include <es_display_words.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor_session.h>
#include <kernel/legacy/legacy_session.h>
#include <kernel/occurrences.h>
#include <kernel/partition_marks.h>
#include <kora/cm_ki_tag_set.h>
#include <kora/cm_qk_bodies.h>
#include <kora/error.h>
#include <kora/hash_server.h>
#include <kora/sm.h>
#include <kora/undo_qg_kernel.h>
#include <qx_body_split.h>
#include <qx_table.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kListEmpty = QW_ERROR_empty_list;
constexpr int kWrongKind = QW_ERROR_wrong_class;

// What a piece takes from its target.
struct DisplayRecord {
  int words[5] = {0, 0, 0, 0, 0};  // es0004, es0003, es0011, es0012, es0007
  bool shaded = false;
  int translucency = 0;
  double density = 0.0;
};

int NewTagList() {
  const int type = QW_CLASS_tag_list;
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  Kora::QX::CheckKernel(ifail);
  return list;
}

void DeleteQuietly(int entity) {
  if (entity == 0) return;
  int ifail = 0;
  KI_delent(&entity, &ifail);
}

void PutTags(int list, const std::vector<int>& tags) {
  if (tags.empty()) return;
  const int at = 0, n = static_cast<int>(tags.size());
  int ifail = 0;
  KI_pttgli(&list, &at, &n, tags.data(), &ifail);
  Kora::QX::CheckKernel(ifail);
}

std::vector<int> TagsOf(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> tags(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) {
    const int first = 1;
    KI_gttgli(&list, &first, &n, tags.data(), &ifail);
    Kora::QX::CheckKernel(ifail);
  }
  return tags;
}

// Everything the split holds that must go on every path: the arrays, the tag set, the kernel lists
// and the tool copies the boolean has not consumed.
struct Temporaries {
  int* targets = nullptr;
  int* tools = nullptr;
  CM_ki_tag_set_t set = nullptr;
  int target_list = 0;
  int tool_list = 0;
  std::vector<int> copies;
  // Bodies whose host modelling data the split took off; until the pieces are given theirs, a
  // failure gives it back to those still alive, so that nothing goes without its data.
  std::vector<int> stripped;
  bool restore = true;
  ~Temporaries() {
    if (targets) SM_free(targets);
    if (tools) SM_free(tools);
    if (set) CM_delete_ki_tag_set(set);
    DeleteQuietly(target_list);
    DeleteQuietly(tool_list);
    ReleaseCopies();
    if (restore) RestoreModellingData();
  }
  void RestoreModellingData() {
    for (int body : stripped) {
      try {
        if (!cm_qk_solid(body)) ui_add_cmod_data(body);
      } catch (const Kora::Error::Exception&) {
        // A body the failure took with it has nothing to give back to.
      }
    }
    stripped.clear();
  }
  void ReleaseCopies() {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    for (int copy : copies) {
      int cls = 0;
      if (QW_ENTITY_ask_class(copy, &cls) == 0 && cls == QW_CLASS_body) QW_ENTITY_delete(1, &copy);
    }
    copies.clear();
  }
};

// A failure part way through the targets leaves the kernel as it was before the first of them, so
// that no target stays cut while the host has neither its new faces nor its pieces: the
// partitions the split changes (each target's, and the current one, which takes the tool copies)
// go back to marks made before, and what the board recorded since goes too, since it names
// entities the rollback brought back or took away.
class SplitRollback {
 public:
  explicit SplitRollback(const std::vector<int>& target_bodies) {
    marks_.MarkCurrent();
    for (int body : target_bodies) marks_.MarkPartitionOf(body);
  }
  SplitRollback(const SplitRollback&) = delete;
  SplitRollback& operator=(const SplitRollback&) = delete;
  void Keep() { keep_ = true; }
  ~SplitRollback() {
    if (keep_) return;
    marks_.GoBack();
    Kora::System::Gemkor::DisableErrorHandler quiet;
    int n = 0, lists[4] = {0, 0, 0, 0}, ifail = 0;
    oubbev(&n, &lists[0], &lists[1], &lists[2], &lists[3], &ifail);
    for (int list : lists) DeleteQuietly(list);
  }

 private:
  Kora::QX::PartitionMarks marks_;
  bool keep_ = false;
};

// The solid entity of a kernel body: the one the tag table holds, or a new one.
unsigned int EntityOf(int body) {
  unsigned int entity = 0;
  qxlook(&body, &entity);
  if (entity != 0) return entity;
  es7000(&body, &entity);
  return entity;
}

// Takes the host modelling data off the bodies of the entities; remembers the further bodies whose
// data went with them (those not in the set), and every body whose data went in `stripped`.
// Answers the status.
int DeleteModellingData(const std::vector<unsigned int>& entities, CM_ki_tag_set_t set, std::vector<int>& further,
                        std::vector<int>& stripped) {
  std::vector<int> carrying;
  for (unsigned int entity : entities) {
    int body = 0;
    es7010(&entity, &body);
    if (cm_qk_solid(body)) carrying.push_back(body);
  }
  if (carrying.empty()) return 0;
  const int list = NewTagList();
  struct Drop {
    int list;
    ~Drop() { DeleteQuietly(list); }
  } drop{list};
  PutTags(list, carrying);
  int further_list = 0;
  const int status = delete_qk_brep(list, &further_list);
  struct DropFurther {
    int list;
    ~DropFurther() { DeleteQuietly(list); }
  } drop_further{further_list};
  if (status != 0) return status;
  stripped.insert(stripped.end(), carrying.begin(), carrying.end());
  if (further_list != 0) {
    for (int body : TagsOf(further_list)) {
      stripped.push_back(body);
      if (!CM_is_in_ki_tag_set(set, body)) further.push_back(body);
    }
  }
  return 0;
}

DisplayRecord ReadDisplay(unsigned int entity) {
  DisplayRecord r;
  es0004(&entity, &r.words[0]);
  es0003(&entity, &r.words[1]);
  es0011(&entity, &r.words[2]);
  es0012(&entity, &r.words[3]);
  es0007(&entity, &r.words[4]);
  ES_read_shaded(entity, &r.shaded);
  ES_read_translucency(entity, &r.translucency);
  const int unit = ES_DENSITY_KG_PER_CU_M;
  double kernel_density = 0.0;
  int status = 0;
  es7013(&entity, &unit, &r.density, &kernel_density, &status);
  return r;
}

void WriteDisplay(unsigned int entity, const DisplayRecord& r) {
  es0034(&entity, &r.words[0]);
  es0033(&entity, &r.words[1]);
  // The piece's faces and edges show on its layer with it.
  int n_elements = 0;
  unsigned int* elements = nullptr;
  ES_solid_ask_elements(entity, false, &n_elements, &elements);
  for (int i = 0; i < n_elements; ++i) es0033(&elements[i], &r.words[1]);
  SM_free(elements);
  es0041(&entity, &r.words[2]);
  es0042(&entity, &r.words[3]);
  es0037(&entity, &r.words[4]);
  ES_write_shaded(entity, r.shaded);
  ES_write_translucency(entity, r.translucency);
  ES_set_solid_density(entity, ES_DENSITY_KG_PER_CU_M, r.density, false);
}

}  // namespace

void get_tag_array(const int* tag, int** tags, int* count, int* status) {
  *count = 0;
  *tags = nullptr;
  *status = 0;
  const int expected = kListEmpty;
  KI_error_set_hit_list(1, &expected);
  int hierarchy[3] = {0, 0, 0};
  const int item = KI_ENENTY_hierarchy;
  KI_enenty(tag, &item, hierarchy, status);
  if (*status != 0) return;
  if (hierarchy[0] == QW_CLASS_topol) {
    *tags = static_cast<int*>(SM_alloc(sizeof(int)));
    (*tags)[0] = *tag;
    *count = 1;
    return;
  }
  if (hierarchy[2] != QW_CLASS_tag_list) {
    *status = kWrongKind;
    return;
  }
  int n = 0;
  KI_colist(tag, &n, status);
  if (*status != 0) return;
  if (n == 0) {
    *status = kListEmpty;
    return;
  }
  int* out = static_cast<int*>(SM_alloc(static_cast<size_t>(n) * sizeof(int)));
  const int first = 1;
  KI_gttgli(tag, &first, &n, out, status);
  if (*status != 0) {
    SM_free(out);
    return;
  }
  *tags = out;
  *count = n;
}

void QX_maim(const int* targets, const int* tools, int* results, int* n_results, int* status) {
  *results = 0;
  *n_results = 0;
  *status = 0;
  Temporaries temp;
  temp.set = CM_create_ki_tag_set();
  int n_targets = 0, n_tools = 0;
  get_tag_array(targets, &temp.targets, &n_targets, status);
  if (*status != 0) return;
  get_tag_array(tools, &temp.tools, &n_tools, status);
  if (*status != 0) return;

  std::vector<unsigned int> tool_entities, target_entities;
  std::vector<int> further;
  for (int i = 0; i < n_tools; ++i) {
    tool_entities.push_back(EntityOf(temp.tools[i]));
    CM_insert_into_ki_tag_set(temp.set, temp.tools[i]);
  }
  *status = DeleteModellingData(tool_entities, temp.set, further, temp.stripped);
  if (*status != 0) return;
  for (int i = 0; i < n_targets; ++i) {
    target_entities.push_back(EntityOf(temp.targets[i]));
    CM_insert_into_ki_tag_set(temp.set, temp.targets[i]);
  }
  *status = DeleteModellingData(target_entities, temp.set, further, temp.stripped);
  if (*status != 0) return;

  int fresh = 0;
  qxebul(&fresh);
  std::vector<int> target_bodies;
  for (unsigned int target : target_entities) {
    int body = 0;
    es7010(&target, &body);
    target_bodies.push_back(body);
  }
  // Declared after the temporaries, so that it goes first: they find what the rollback left.
  SplitRollback rollback(target_bodies);
  temp.target_list = NewTagList();
  temp.tool_list = NewTagList();
  int result_list = NewTagList();
  struct DropResults {
    int* list;
    ~DropResults() {
      if (*list != 0) DeleteQuietly(*list);
    }
  } drop_results{&result_list};

  std::vector<DisplayRecord> records;
  for (size_t t = 0; t < target_entities.size(); ++t) {
    const unsigned int target = target_entities[t];
    const int target_body = target_bodies[t];
    for (unsigned int tool : tool_entities) {
      int tool_body = 0, copy = 0, ifail = 0;
      es7010(&tool, &tool_body);
      KI_copyen(&tool_body, &copy, &ifail);
      if (ifail != 0) {
        *status = ifail;
        return;
      }
      temp.copies.push_back(copy);
      UNDO_CM_tool_body(copy, target_body);
    }
    // Each piece takes the properties of the target it came from, density included.
    const DisplayRecord record = ReadDisplay(target);
    PutTags(temp.tool_list, temp.copies);
    PutTags(temp.target_list, {target_body});
    CM_set_bopbys_hit_list();
    const int options[2] = {QX_MAIM_SUBTRACT, QX_MAIM_PIECES};
    const int n_options = 2;
    int n_pieces = 0, pieces = 0;
    KI_bopbys(&temp.target_list, &temp.tool_list, &n_options, options, &n_pieces, &pieces, status);
    if (*status != 0) return;
    // The boolean consumed the copies.
    temp.copies.clear();
    records.insert(records.end(), static_cast<size_t>(n_pieces), record);
    int ifail = 0;
    KI_cclist(&result_list, &pieces, &ifail);
    Kora::QX::CheckKernel(ifail);
    DeleteQuietly(temp.target_list);
    DeleteQuietly(temp.tool_list);
    temp.target_list = NewTagList();
    temp.tool_list = NewTagList();
    change_qk_body(target_body);
  }

  rollback.Keep();
  DeleteQuietly(temp.target_list);
  DeleteQuietly(temp.tool_list);
  temp.target_list = temp.tool_list = 0;
  for (unsigned int tool : tool_entities) {
    int tool_body = 0;
    es7010(&tool, &tool_body);
    DeleteQuietly(tool_body);
  }
  update_qk_board(0);
  qxobul_qk_board();
  // From here every piece and further body is given its modelling data in turn.
  temp.restore = false;

  const std::vector<int> pieces = TagsOf(result_list);
  bool failed = false;
  for (size_t i = 0; i < pieces.size() && i < records.size(); ++i) {
    const int body = pieces[i];
    if (std::find(temp.targets, temp.targets + n_targets, body) == temp.targets + n_targets) {
      int partition = 0;
      int code = UNDO_QG_create_partition(&partition);
      if (code == 0) code = UNDO_CM_move_body_partition(body, partition);
      if (code != 0) {
        *status = code;
        failed = true;
        break;
      }
    }
    delete_body_attrs(body);
    *status = ui_add_cmod_data(body);
    if (*status != 0) {
      failed = true;
      break;
    }
    WriteDisplay(EntityOf(body), records[i]);
  }
  // The further bodies get their data back even when a piece failed; the first failure stays the
  // answer.
  for (int body : further) {
    delete_body_attrs(body);
    const int code = ui_add_cmod_data(body);
    if (code != 0) {
      if (!failed) *status = code;
      failed = true;
      break;
    }
  }

  DeleteQuietly(result_list);
  result_list = 0;
  *results = NewTagList();
  PutTags(*results, pieces);
  *n_results = static_cast<int>(pieces.size());
  if (!failed) UPDATE_do_update_no_message();
}

int qx_node_check(const int* body) {
  const std::vector<int> faces =
      Kora::QX::KernelList([&](int* n, int** items) { return QW_BODY_ask_faces(*body, n, items); });
  const std::vector<int> edges =
      Kora::QX::KernelList([&](int* n, int** items) { return QW_BODY_ask_edges(*body, n, items); });
  std::vector<int> all(faces);
  all.insert(all.end(), edges.begin(), edges.end());
  init_hash_table(static_cast<int>(all.size()));
  for (int entity : all) {
    int identifier = 0;
    Kora::QX::CheckKernel(QW_ENTITY_ask_identifier(entity, &identifier));
    if (hash_server(HASH_SERVER_FIND, identifier) != 0) {
      erase_hash_table();
      return 0;
    }
    hash_server(HASH_SERVER_ADD, identifier);
  }
  erase_hash_table();
  return 1;
}
