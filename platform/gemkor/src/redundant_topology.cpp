// Removal of redundant topology: faces on one surface merged across the edges between them
// (collinear edges joined across the vertices this frees), surviving entities keeping their tags.
#include <gemkor/qw_redundant.h>
#include <gemkor/qw_session.h>

#include <BRepTools_History.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_MapOfShape.hxx>
#include <algorithm>
#include <set>
#include <unordered_set>

#include "kernel_internal.h"

namespace gemkor {
namespace {

// Removes the redundant topology of the entities (all of one body); answers the tags deleted.
std::vector<int> delete_redundant(int n, const int* topols) {
  if (n < 1 || !topols) fail(QW_ERROR_bad_value);
  int body = 0;
  bool whole = false;
  std::set<int> faces;  // 0-based face indices whose redundant edges go
  std::vector<std::pair<Kind, int>> asked;
  for (int i = 0; i < n; ++i) {
    const Record& r = need(topols[i]);
    if (r.kind != Kind::body && r.kind != Kind::face && r.kind != Kind::edge) fail(QW_ERROR_wrong_class, topols[i]);
    int owner = r.kind == Kind::body ? topols[i] : r.body;
    if (body != 0 && owner != body) fail(QW_ERROR_bad_value, topols[i]);
    body = owner;
    asked.emplace_back(r.kind, r.index);
  }
  std::shared_ptr<const BodyData> data = need_body(body).body_data;
  const Adjacency& adj = data->adjacency();
  for (const auto& [kind, index] : asked) {
    if (kind == Kind::body) whole = true;
    if (kind == Kind::face) faces.insert(index);
    if (kind == Kind::edge) faces.insert(adj.edge_faces[index].begin(), adj.edge_faces[index].end());
  }
  if (!whole && faces.empty()) return {};

  ShapeUpgrade_UnifySameDomain usd(data->shape, true, true, false);
  if (!whole) {
    // Edges away from the faces asked about stay, and so keep the faces beside them apart.
    TopTools_MapOfShape keep;
    for (int e = 0; e < data->count(kEdge); ++e) {
      const auto& ef = adj.edge_faces[e];
      if (std::none_of(ef.begin(), ef.end(), [&](int f) { return faces.count(f) > 0; })) {
        keep.Add(data->shape_of(kEdge, e));
      }
    }
    usd.KeepShapes(keep);
  }
  usd.Build();
  const TopoDS_Shape& result = usd.Shape();
  Handle(BRepTools_History) history = usd.History();
  if (result.IsNull() || history.IsNull() || (!history->HasModified() && !history->HasRemoved())) return {};
  check_size_box(result);

  std::vector<int> before;
  for (int k = 0; k < kTopolKinds; ++k) before.insert(before.end(), data->tags[k].begin(), data->tags[k].end());
  replace_body_shape(body, result, {body}, [&](const TopoDS_Shape& s, std::vector<TopoDS_Shape>& images) {
    TopAbs_ShapeEnum type = s.ShapeType();
    if (type == TopAbs_VERTEX || type == TopAbs_EDGE || type == TopAbs_FACE || type == TopAbs_SOLID) {
      if (history->IsRemoved(s)) return;
      const TopTools_ListOfShape& modified = history->Modified(s);
      if (!modified.IsEmpty()) {
        for (const TopoDS_Shape& m : modified) images.push_back(m);
        return;
      }
    }
    images.push_back(s);
  });
  std::unordered_set<int> after;
  for (const auto& tags : need_body(body).body_data->tags) after.insert(tags.begin(), tags.end());
  std::vector<int> deleted;
  for (int t : before) {
    if (!after.count(t)) deleted.push_back(t);
  }
  return deleted;
}

}  // namespace
}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_TOPOL_delete_redundant(int topol) {
  return call("QW_TOPOL_delete_redundant", "DERDTP", [&] { delete_redundant(1, &topol); });
}

QW_ERROR_code_t QW_TOPOL_delete_redundant_2(int n_topols, const int* topols,
                                            const QW_TOPOL_delete_redundant_2_o_s* options,
                                            QW_TOPOL_track_r_s* tracking) {
  return call("QW_TOPOL_delete_redundant_2", "DERDT2", [&] {
    if (tracking) *tracking = QW_TOPOL_track_r_s{0, nullptr};
    if (options && options->o_t_version != 2) fail(QW_ERROR_bad_option);
    if (options && options->scope != 0 && options->scope != QW_delete_redundant_local_c) fail(QW_ERROR_bad_option);
    if (options && options->action != 0 && options->action != QW_delete_redundant_merge_c) fail(QW_ERROR_bad_option);
    bool track = options && options->tracking == QW_delete_redundant_track_on_c;
    std::vector<int> deleted = delete_redundant(n_topols, topols);
    if (!track || !tracking || deleted.empty()) return;
    std::vector<QW_TOPOL_track_one_r_s> records;
    for (int t : deleted)
      records.push_back({QW_TOPOL_track_delete_c, 1, kernel_array(std::vector<int>{t}), 0, nullptr});
    tracking->track_records = kernel_array(records);
    tracking->n_track_records = static_cast<int>(records.size());
  });
}

QW_ERROR_code_t QW_TOPOL_track_r_f(QW_TOPOL_track_r_s* tracking) {
  return call(
      "QW_TOPOL_track_r_f", "FRTRRF",
      [&] {
        if (!tracking) fail(QW_ERROR_bad_value);
        for (int i = 0; i < tracking->n_track_records && tracking->track_records; ++i) {
          QW_MEMORY_free(tracking->track_records[i].originals);
          QW_MEMORY_free(tracking->track_records[i].products);
        }
        QW_MEMORY_free(tracking->track_records);
        *tracking = QW_TOPOL_track_r_s{0, nullptr};
      },
      kNeedsSession | kNoJournal);
}

}  // extern "C"
