// Questions about the faces, edges, loops, fins, vertices, shells and regions of bodies, answered
// from a body's topology maps and adjacency.
#include <gemkor/qw_topol.h>

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>

#include "kernel_internal.h"

namespace gemkor {
namespace {

std::vector<int> tags_of(const BodyData& d, TopolKind k, const std::vector<int>& indices) {
  std::vector<int> out;
  out.reserve(indices.size());
  for (int i : indices) out.push_back(d.tags[k][i]);
  return out;
}

int tag_at(const BodyData& d, TopolKind k, int index) { return index < 0 ? 0 : d.tags[k][index]; }

void add_unique(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

const unsigned kAsk = kNeedsSession | kNoJournal;

}  // namespace

std::pair<int, int> edge_ends(const BodyData& d, int edge) {
  TopoDS_Edge e = TopoDS::Edge(d.edges(edge + 1).Oriented(TopAbs_FORWARD));
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(e, v1, v2);
  int a = v1.IsNull() ? 0 : d.vertices.FindIndex(v1);
  int b = v2.IsNull() ? 0 : d.vertices.FindIndex(v2);
  return {a - 1, b - 1};
}

}  // namespace gemkor

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_FACE_ask_body(int face, int* body) {
  return call(
      "QW_FACE_ask_body", "IDBYFA",
      [&] {
        must(body);
        *body = need_topol(face, Kind::face).record->body;
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_edges(int face, int* n_edges, int** edges) {
  return call(
      "QW_FACE_ask_edges", "IDEDFA",
      [&] {
        TopolRef t = need_topol(face, Kind::face);
        answer_tags(tags_of(*t.data, kEdge, t.data->adjacency().face_edges[t.index]), n_edges, edges);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_vertices(int face, int* n_vertices, int** vertices) {
  return call(
      "QW_FACE_ask_vertices", "IDVXFA",
      [&] {
        TopolRef t = need_topol(face, Kind::face);
        answer_tags(tags_of(*t.data, kVertex, t.data->adjacency().face_vertices[t.index]), n_vertices, vertices);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_loops(int face, int* n_loops, int** loops) {
  return call(
      "QW_FACE_ask_loops", "IDLOFA",
      [&] {
        TopolRef t = need_topol(face, Kind::face);
        std::vector<int> out;
        for (int i = 0; i < t.data->face_n_loops[t.index]; ++i)
          out.push_back(t.data->tags[kLoop][t.data->face_first_loop[t.index] + i]);
        answer_tags(out, n_loops, loops);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_shells(int face, int* n_shells, int** shells) {
  return call(
      "QW_FACE_ask_shells", "IDSHFA",
      [&] {
        TopolRef t = need_topol(face, Kind::face);
        answer_tags(tags_of(*t.data, kShell, t.data->adjacency().face_shells[t.index]), n_shells, shells);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_faces_adjacent(int face, int* n_faces, int** faces) {
  return call(
      "QW_FACE_ask_faces_adjacent", "IDFAFA",
      [&] {
        TopolRef t = need_topol(face, Kind::face);
        const Adjacency& a = t.data->adjacency();
        std::vector<int> out;
        for (int e : a.face_edges[t.index]) {
          for (int f : a.edge_faces[e]) {
            if (f != t.index) add_unique(out, f);
          }
        }
        answer_tags(tags_of(*t.data, kFace, out), n_faces, faces);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_surf(int face, int* surf) {
  return call(
      "QW_FACE_ask_surf", "IDSUFA",
      [&] {
        must(surf);
        need_topol(face, Kind::face);
        *surf = attached_geometry(face);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_ask_oriented_surf(int face, int* surf, QW_LOGICAL_t* orientation) {
  return call(
      "QW_FACE_ask_oriented_surf", "IDSOFF",
      [&] {
        must(surf);
        must(orientation);
        TopolRef t = need_topol(face, Kind::face);
        *orientation = t.data->faces(t.index + 1).Orientation() == TopAbs_REVERSED ? QW_LOGICAL_false : QW_LOGICAL_true;
        *surf = attached_geometry(face);
      },
      kAsk);
}

QW_ERROR_code_t QW_FACE_find_uvbox(int face, double uvbox[4]) {
  return call(
      "QW_FACE_find_uvbox", "ENFAPR",
      [&] {
        must(uvbox);
        TopolRef t = need_topol(face, Kind::face);
        BRepTools::UVBounds(TopoDS::Face(t.data->faces(t.index + 1)), uvbox[0], uvbox[1], uvbox[2], uvbox[3]);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_type(int edge, QW_EDGE_type_s* edge_type) {
  return call(
      "QW_EDGE_ask_type", "ENEDTY",
      [&] {
        must(edge_type);
        TopolRef t = need_topol(edge, Kind::edge);
        auto [a, b] = edge_ends(*t.data, t.index);
        edge_type->ends = a < 0 && b < 0 ? QW_EDGE_type_ring_c : a == b ? QW_EDGE_type_closed_c : QW_EDGE_type_open_c;
        size_t fins = t.data->adjacency().edge_fins[t.index].size();
        edge_type->faces = fins == 0   ? QW_EDGE_type_wireframe_c
                           : fins == 1 ? QW_EDGE_type_laminar_c
                           : fins == 2 ? QW_EDGE_type_normal_c
                                       : QW_EDGE_type_general_c;
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_body(int edge, int* body) {
  return call(
      "QW_EDGE_ask_body", "IDBYED",
      [&] {
        must(body);
        *body = need_topol(edge, Kind::edge).record->body;
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_is_facetted(int edge, QW_LOGICAL_t* facetted) {
  if (!facetted) return QW_ERROR_bad_value;
  const Record* r = K().running ? find(edge) : nullptr;
  *facetted = r && r->kind == Kind::edge && r->facetted ? QW_LOGICAL_true : QW_LOGICAL_false;
  return 0;
}

QW_ERROR_code_t QW_EDGE__set_facetted(int edge, QW_LOGICAL_t facetted) {
  return call("QW_EDGE__set_facetted", "SEEDFA", [&] {
    Record& r = *need_topol(edge, Kind::edge).record;
    r.facetted = facetted == QW_LOGICAL_true;
    touch(r.partition);
  });
}

QW_ERROR_code_t QW_EDGE_ask_faces(int edge, int* n_faces, int** faces) {
  return call(
      "QW_EDGE_ask_faces", "IDFAED",
      [&] {
        TopolRef t = need_topol(edge, Kind::edge);
        answer_tags(tags_of(*t.data, kFace, t.data->adjacency().edge_faces[t.index]), n_faces, faces);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_fins(int edge, int* n_fins, int** fins) {
  return call(
      "QW_EDGE_ask_fins", "IDFIED",
      [&] {
        TopolRef t = need_topol(edge, Kind::edge);
        answer_tags(tags_of(*t.data, kFin, t.data->adjacency().edge_fins[t.index]), n_fins, fins);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_first_fin(int edge, int* fin) {
  return call(
      "QW_EDGE_ask_first_fin", "IDFFED",
      [&] {
        must(fin);
        TopolRef t = need_topol(edge, Kind::edge);
        const auto& fins = t.data->adjacency().edge_fins[t.index];
        *fin = fins.empty() ? 0 : t.data->tags[kFin][fins.front()];
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_vertices(int edge, int vertices[2]) {
  return call(
      "QW_EDGE_ask_vertices", "IDVXED",
      [&] {
        must(vertices);
        TopolRef t = need_topol(edge, Kind::edge);
        auto [a, b] = edge_ends(*t.data, t.index);
        vertices[0] = tag_at(*t.data, kVertex, a);
        vertices[1] = tag_at(*t.data, kVertex, b);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_curve(int edge, int* curve) {
  return call(
      "QW_EDGE_ask_curve", "IDCUED",
      [&] {
        must(curve);
        need_topol(edge, Kind::edge);
        *curve = attached_geometry(edge);
      },
      kAsk);
}

QW_ERROR_code_t QW_EDGE_ask_geometry(int edge, int* curve, QW_VECTOR_s ends[2], QW_LOGICAL_t* sense) {
  return call(
      "QW_EDGE_ask_geometry", "OUEDGE",
      [&] {
        need_topol(edge, Kind::edge);
        int c = attached_geometry(edge);
        if (ends) {
          const Record* g = find(c);
          for (int i = 0; i < 2; ++i) {
            gp_Pnt p(0, 0, 0);
            if (g) p = g->geom->curve->Value(i == 0 ? g->geom->first : g->geom->last);
            ends[i] = QW_VECTOR_s{{p.X(), p.Y(), p.Z()}};
          }
        }
        if (curve) *curve = c;
        if (sense) *sense = QW_LOGICAL_true;
      },
      kAsk);
}

QW_ERROR_code_t QW_LOOP_ask_face(int loop, int* face) {
  return call(
      "QW_LOOP_ask_face", "IDFALO",
      [&] {
        must(face);
        TopolRef t = need_topol(loop, Kind::loop);
        *face = t.data->tags[kFace][t.data->loops[t.index].face];
      },
      kAsk);
}

QW_ERROR_code_t QW_LOOP_ask_fins(int loop, int* n_fins, int** fins) {
  return call(
      "QW_LOOP_ask_fins", "IDFILO",
      [&] {
        TopolRef t = need_topol(loop, Kind::loop);
        const LoopInfo& l = t.data->loops[t.index];
        std::vector<int> out(t.data->tags[kFin].begin() + l.first_fin,
                             t.data->tags[kFin].begin() + l.first_fin + l.n_fins);
        answer_tags(out, n_fins, fins);
      },
      kAsk);
}

QW_ERROR_code_t QW_LOOP_ask_edges(int loop, int* n_edges, int** edges) {
  return call(
      "QW_LOOP_ask_edges", "IDEDLO",
      [&] {
        TopolRef t = need_topol(loop, Kind::loop);
        const LoopInfo& l = t.data->loops[t.index];
        std::vector<int> out;
        for (int f = l.first_fin; f < l.first_fin + l.n_fins; ++f)
          add_unique(out, t.data->tags[kEdge][t.data->fins[f].edge]);
        answer_tags(out, n_edges, edges);
      },
      kAsk);
}

QW_ERROR_code_t QW_LOOP_ask_vertices(int loop, int* n_vertices, int** vertices) {
  return call(
      "QW_LOOP_ask_vertices", "IDVXLO",
      [&] {
        TopolRef t = need_topol(loop, Kind::loop);
        const LoopInfo& l = t.data->loops[t.index];
        std::vector<int> out;
        for (int f = l.first_fin; f < l.first_fin + l.n_fins; ++f) {
          const FinInfo& fin = t.data->fins[f];
          auto [a, b] = edge_ends(*t.data, fin.edge);
          int start = fin.sense == TopAbs_REVERSED ? b : a;
          if (start >= 0) add_unique(out, t.data->tags[kVertex][start]);
        }
        answer_tags(out, n_vertices, vertices);
      },
      kAsk);
}

QW_ERROR_code_t QW_LOOP_ask_type(int loop, int* loop_type) {
  return call(
      "QW_LOOP_ask_type", "ENLOTY",
      [&] {
        must(loop_type);
        TopolRef t = need_topol(loop, Kind::loop);
        const LoopInfo& l = t.data->loops[t.index];
        if (l.n_fins == 0) {
          *loop_type = QW_LOOP_type_vertex_c;
        } else if (t.data->face_n_loops[l.face] == 1) {
          *loop_type = QW_LOOP_type_outer_c;
        } else {
          TopoDS_Wire outer = BRepTools::OuterWire(TopoDS::Face(t.data->faces(l.face + 1)));
          *loop_type = outer.IsSame(l.wire) ? QW_LOOP_type_outer_c : QW_LOOP_type_hole_c;
        }
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_edge(int fin, int* edge) {
  return call(
      "QW_FIN_ask_edge", "IDEDFI",
      [&] {
        must(edge);
        TopolRef t = need_topol(fin, Kind::fin);
        *edge = t.data->tags[kEdge][t.data->fins[t.index].edge];
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_loop(int fin, int* loop) {
  return call(
      "QW_FIN_ask_loop", "IDLOFI",
      [&] {
        must(loop);
        TopolRef t = need_topol(fin, Kind::fin);
        *loop = t.data->tags[kLoop][t.data->fins[t.index].loop];
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_face(int fin, int* face) {
  return call(
      "QW_FIN_ask_face", "IDFAFI",
      [&] {
        must(face);
        TopolRef t = need_topol(fin, Kind::fin);
        *face = t.data->tags[kFace][t.data->loops[t.data->fins[t.index].loop].face];
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_is_positive(int fin, QW_LOGICAL_t* is_positive) {
  return call(
      "QW_FIN_is_positive", "ENFIPO",
      [&] {
        must(is_positive);
        TopolRef t = need_topol(fin, Kind::fin);
        *is_positive = t.data->fins[t.index].sense == TopAbs_REVERSED ? QW_LOGICAL_false : QW_LOGICAL_true;
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_next_in_loop(int fin, int* next) {
  return call(
      "QW_FIN_ask_next_in_loop", "IDNXFI",
      [&] {
        must(next);
        TopolRef t = need_topol(fin, Kind::fin);
        const LoopInfo& l = t.data->loops[t.data->fins[t.index].loop];
        int i = t.index - l.first_fin;
        *next = t.data->tags[kFin][l.first_fin + (i + 1) % l.n_fins];
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_previous_in_loop(int fin, int* previous) {
  return call(
      "QW_FIN_ask_previous_in_loop", "IDPVFI",
      [&] {
        must(previous);
        TopolRef t = need_topol(fin, Kind::fin);
        const LoopInfo& l = t.data->loops[t.data->fins[t.index].loop];
        int i = t.index - l.first_fin;
        *previous = t.data->tags[kFin][l.first_fin + (i + l.n_fins - 1) % l.n_fins];
      },
      kAsk);
}

QW_ERROR_code_t QW_FIN_ask_next_of_edge(int fin, int* next) {
  return call(
      "QW_FIN_ask_next_of_edge", "IDNEFI",
      [&] {
        must(next);
        TopolRef t = need_topol(fin, Kind::fin);
        const auto& fins = t.data->adjacency().edge_fins[t.data->fins[t.index].edge];
        auto it = std::find(fins.begin(), fins.end(), t.index);
        size_t i = static_cast<size_t>(it - fins.begin());
        *next = t.data->tags[kFin][fins[(i + 1) % fins.size()]];
      },
      kAsk);
}

QW_ERROR_code_t QW_VERTEX_ask_body(int vertex, int* body) {
  return call(
      "QW_VERTEX_ask_body", "IDBYVX",
      [&] {
        must(body);
        *body = need_topol(vertex, Kind::vertex).record->body;
      },
      kAsk);
}

QW_ERROR_code_t QW_VERTEX_ask_edges(int vertex, int* n_edges, int** edges) {
  return call(
      "QW_VERTEX_ask_edges", "IDEDVX",
      [&] {
        TopolRef t = need_topol(vertex, Kind::vertex);
        answer_tags(tags_of(*t.data, kEdge, t.data->adjacency().vertex_edges[t.index]), n_edges, edges);
      },
      kAsk);
}

QW_ERROR_code_t QW_VERTEX_ask_faces(int vertex, int* n_faces, int** faces) {
  return call(
      "QW_VERTEX_ask_faces", "IDFAVX",
      [&] {
        TopolRef t = need_topol(vertex, Kind::vertex);
        answer_tags(tags_of(*t.data, kFace, t.data->adjacency().vertex_faces[t.index]), n_faces, faces);
      },
      kAsk);
}

QW_ERROR_code_t QW_VERTEX_ask_point(int vertex, int* point) {
  return call(
      "QW_VERTEX_ask_point", "IDPOVX",
      [&] {
        must(point);
        need_topol(vertex, Kind::vertex);
        *point = attached_geometry(vertex);
      },
      kAsk);
}

QW_ERROR_code_t QW_SHELL_ask_body(int shell, int* body) {
  return call(
      "QW_SHELL_ask_body", "IDBYSH",
      [&] {
        must(body);
        *body = need_topol(shell, Kind::shell).record->body;
      },
      kAsk);
}

QW_ERROR_code_t QW_SHELL_ask_faces(int shell, int* n_faces, int** faces) {
  return call(
      "QW_SHELL_ask_faces", "IDFASH",
      [&] {
        TopolRef t = need_topol(shell, Kind::shell);
        answer_tags(tags_of(*t.data, kFace, t.data->adjacency().shell_faces[t.index]), n_faces, faces);
      },
      kAsk);
}

QW_ERROR_code_t QW_SHELL_ask_region(int shell, int* region) {
  return call(
      "QW_SHELL_ask_region", "IDRESH",
      [&] {
        must(region);
        TopolRef t = need_topol(shell, Kind::shell);
        *region = tag_at(*t.data, kRegion, t.data->adjacency().shell_region[t.index]);
      },
      kAsk);
}

QW_ERROR_code_t QW_REGION_ask_body(int region, int* body) {
  return call(
      "QW_REGION_ask_body", "IDBYRE",
      [&] {
        must(body);
        *body = need_topol(region, Kind::region).record->body;
      },
      kAsk);
}

QW_ERROR_code_t QW_REGION_ask_shells(int region, int* n_shells, int** shells) {
  return call(
      "QW_REGION_ask_shells", "IDSHRE",
      [&] {
        TopolRef t = need_topol(region, Kind::region);
        answer_tags(tags_of(*t.data, kShell, t.data->adjacency().region_shells[t.index]), n_shells, shells);
      },
      kAsk);
}

QW_ERROR_code_t QW_REGION_is_solid(int region, QW_LOGICAL_t* is_solid) {
  return call(
      "QW_REGION_is_solid", "ENRESO",
      [&] {
        must(is_solid);
        need_topol(region, Kind::region);
        *is_solid = QW_LOGICAL_true;
      },
      kAsk);
}

}  // extern "C"
