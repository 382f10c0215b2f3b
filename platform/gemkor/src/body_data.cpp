// Bodies as OCCT shapes: their topology maps, tags and identifiers, replacing a body's shape
// with tags carried through an operation's history, copies, and geometry attached to topology.
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>

#include "kernel_internal.h"

namespace gemkor {

// Turns an OCCT shape into the tagged entities of a body and keeps their tags when the shape is
// replaced. build_body_data lists the faces, edges, vertices, shells, regions, loops and fins;
// make_body_from gives each a tag and a record, and replace_body_shape carries old tags over with
// the help of a history function. A record stores its entity's position in those lists, so lists,
// tags and records have to change together. copy_body pairs two bodies by these positions, and
// attached_geometry makes geometry records when they are first asked for.
Kind kind_of_topol(TopolKind k) {
  static const Kind kKinds[] = {Kind::face, Kind::edge, Kind::vertex, Kind::shell, Kind::region, Kind::loop, Kind::fin};
  return kKinds[k];
}

// This table and the one in kind_of_topol are indexed by TopolKind, so both must keep the order
// face, edge, vertex, shell, region, loop, fin.
int class_of_topol(TopolKind k) {
  static const int kClasses[] = {QW_CLASS_face,   QW_CLASS_edge, QW_CLASS_vertex, QW_CLASS_shell,
                                 QW_CLASS_region, QW_CLASS_loop, QW_CLASS_fin};
  return kClasses[k];
}

// The reverse of kind_of_topol. A kind that is no topology gives -1, since 0 is already the face's
// place in the tables above.
int topol_of_kind(Kind k) {
  switch (k) {
    case Kind::face:
      return kFace;
    case Kind::edge:
      return kEdge;
    case Kind::vertex:
      return kVertex;
    case Kind::shell:
      return kShell;
    case Kind::region:
      return kRegion;
    case Kind::loop:
      return kLoop;
    case Kind::fin:
      return kFin;
    default:
      return -1;
  }
}

int BodyData::count(TopolKind k) const {
  switch (k) {
    case kFace:
      return faces.Extent();
    case kEdge:
      return edges.Extent();
    case kVertex:
      return vertices.Extent();
    case kShell:
      return shells.Extent();
    case kRegion:
      return regions.Extent();
    case kLoop:
      return static_cast<int>(loops.size());
    case kFin:
      return static_cast<int>(fins.size());
    default:
      return 0;
  }
}

// Positions count from 0 here and from 1 in OCCT's indexed maps, hence the + 1. A loop answers its
// wire. A fin has no shape of its own and gets the whole body's, so callers must not take that
// answer for the fin.
const TopoDS_Shape& BodyData::shape_of(TopolKind k, int index) const {
  switch (k) {
    case kFace:
      return faces(index + 1);
    case kEdge:
      return edges(index + 1);
    case kVertex:
      return vertices(index + 1);
    case kShell:
      return shells(index + 1);
    case kRegion:
      return regions(index + 1);
    case kLoop:
      return loops[index].wire;
    default:
      return shape;
  }
}

namespace {

void add_unique(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Positions in map, from 0, of the sub-shapes of one type. A sub-shape missing from the map is
// passed over, which keeps degenerate edges out of the face lists, since build_body_data leaves
// them out of edges.
std::vector<int> indices_in(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, const TopTools_IndexedMapOfShape& map) {
  TopTools_IndexedMapOfShape sub;
  TopExp::MapShapes(shape, type, sub);
  std::vector<int> out;
  out.reserve(sub.Extent());
  for (int i = 1; i <= sub.Extent(); ++i) {
    int index = map.FindIndex(sub(i));
    if (index > 0) out.push_back(index - 1);
  }
  return out;
}

}  // namespace

// Built on the first call and kept with the data. It holds as long as the maps do not change
// afterwards; replace_body_shape makes a new BodyData instead of altering the old one, so the new
// shape gets its own tables.
const Adjacency& BodyData::adjacency() const {
  if (adjacency_) return *adjacency_;
  auto a = std::make_shared<Adjacency>();
  int nf = faces.Extent(), ne = edges.Extent(), nv = vertices.Extent(), ns = shells.Extent(), nr = regions.Extent();
  a->face_edges.resize(nf);
  a->face_vertices.resize(nf);
  a->face_shells.resize(nf);
  a->edge_faces.resize(ne);
  a->edge_fins.resize(ne);
  a->vertex_edges.resize(nv);
  a->vertex_faces.resize(nv);
  a->shell_faces.resize(ns);
  // -1 stays for a shell that belongs to no solid, as in a sheet body.
  a->shell_region.assign(ns, -1);
  a->region_shells.resize(nr);
  for (int f = 0; f < nf; ++f) {
    a->face_edges[f] = indices_in(faces(f + 1), TopAbs_EDGE, edges);
    a->face_vertices[f] = indices_in(faces(f + 1), TopAbs_VERTEX, vertices);
    for (int e : a->face_edges[f]) add_unique(a->edge_faces[e], f);
    for (int v : a->face_vertices[f]) add_unique(a->vertex_faces[v], f);
  }
  for (int e = 0; e < ne; ++e) {
    for (int v : indices_in(edges(e + 1), TopAbs_VERTEX, vertices)) add_unique(a->vertex_edges[v], e);
  }
  // Fins are added without a test for repeats: the seam edge of a cylinder runs twice round the
  // same face and has two fins there, while edge_faces lists that face once.
  for (int i = 0; i < static_cast<int>(fins.size()); ++i) a->edge_fins[fins[i].edge].push_back(i);
  for (int s = 0; s < ns; ++s) {
    a->shell_faces[s] = indices_in(shells(s + 1), TopAbs_FACE, faces);
    for (int f : a->shell_faces[s]) add_unique(a->face_shells[f], s);
  }
  for (int r = 0; r < nr; ++r) {
    a->region_shells[r] = indices_in(regions(r + 1), TopAbs_SHELL, shells);
    for (int s : a->region_shells[r]) a->shell_region[s] = r;
  }
  adjacency_ = a;
  return *adjacency_;
}

std::shared_ptr<BodyData> build_body_data(const TopoDS_Shape& shape) {
  auto d = std::make_shared<BodyData>();
  d->shape = shape;
  // The maps treat shapes that differ only in orientation as one, so an edge shared by two faces
  // is a single entry. A box gives 6 faces, 12 edges and 8 vertices, but 6 loops and 24 fins,
  // because each edge is used by two loops.
  TopExp::MapShapes(shape, TopAbs_FACE, d->faces);
  TopTools_IndexedMapOfShape all_edges;
  TopExp::MapShapes(shape, TopAbs_EDGE, all_edges);
  for (int i = 1; i <= all_edges.Extent(); ++i) {
    // Degenerate edges (poles) carry no curve and are no topology of their own.
    if (!BRep_Tool::Degenerated(TopoDS::Edge(all_edges(i)))) d->edges.Add(all_edges(i));
  }
  TopExp::MapShapes(shape, TopAbs_VERTEX, d->vertices);
  TopExp::MapShapes(shape, TopAbs_SHELL, d->shells);
  TopExp::MapShapes(shape, TopAbs_SOLID, d->regions);
  int nf = d->faces.Extent();
  d->face_first_loop.resize(nf);
  d->face_n_loops.resize(nf);
  for (int f = 0; f < nf; ++f) {
    // The loops of a face stand together in the list, as do the fins of a loop, so a start and a
    // count describe them: a face starting at 4 with 2 loops owns loops 4 and 5.
    d->face_first_loop[f] = static_cast<int>(d->loops.size());
    for (TopoDS_Iterator wires(d->faces(f + 1)); wires.More(); wires.Next()) {
      if (wires.Value().ShapeType() != TopAbs_WIRE) continue;
      LoopInfo loop;
      loop.face = f;
      loop.wire = TopoDS::Wire(wires.Value());
      loop.first_fin = static_cast<int>(d->fins.size());
      int loop_index = static_cast<int>(d->loops.size());
      // Fins in the order the loop runs: a wire stores its edges in any order (booleans leave
      // them so), the wire explorer walks them end to start. It composes orientations, as the
      // iterators do, so a fin's sense is the edge's in the oriented face. A wire it cannot
      // walk whole keeps its stored order.
      std::vector<TopoDS_Shape> in_order;
      // The number of edges a full walk has to reach. Degenerate edges count here too and are
      // dropped only when the fins are made.
      int stored = 0;
      for (TopoDS_Iterator it(loop.wire); it.More(); it.Next()) {
        if (it.Value().ShapeType() == TopAbs_EDGE) ++stored;
      }
      // A face without a surface yet (a body made from topology) has no walk: stored order.
      if (!BRep_Tool::Surface(TopoDS::Face(d->faces(f + 1))).IsNull()) {
        try {
          for (BRepTools_WireExplorer walk(loop.wire, TopoDS::Face(d->faces(f + 1))); walk.More(); walk.Next()) {
            in_order.push_back(walk.Current());
          }
        } catch (const Standard_Failure&) {
          in_order.clear();
        }
      }
      // A walk that stopped early or threw has the wrong count, say 3 edges of 4, and is discarded
      // whole so that no edge goes missing from the loop.
      if (static_cast<int>(in_order.size()) != stored) {
        in_order.clear();
        for (TopoDS_Iterator it(loop.wire); it.More(); it.Next()) {
          if (it.Value().ShapeType() == TopAbs_EDGE) in_order.push_back(it.Value());
        }
      }
      for (const TopoDS_Shape& edge : in_order) {
        int e = d->edges.FindIndex(edge);
        // A degenerate edge is not in edges and makes no fin. The loop of a full sphere stores 4
        // edges, the seam twice and two poles, and ends up with 2 fins on one edge.
        if (e == 0) continue;
        // The orientation is kept on the fin because the edge map holds one entry for both uses of
        // an edge.
        d->fins.push_back(FinInfo{loop_index, e - 1, edge.Orientation()});
      }
      loop.n_fins = static_cast<int>(d->fins.size()) - loop.first_fin;
      d->loops.push_back(loop);
    }
    d->face_n_loops[f] = static_cast<int>(d->loops.size()) - d->face_first_loop[f];
  }
  // Tested from the highest dimension down, since a solid also has faces, edges and vertices. With
  // vertices alone, one makes a minimum body and two or more an acorn.
  if (d->regions.Extent() > 0) {
    d->type = QW_BODY_type_solid_c;
  } else if (nf > 0) {
    d->type = QW_BODY_type_sheet_c;
  } else if (d->edges.Extent() > 0) {
    d->type = QW_BODY_type_wire_c;
  } else if (d->vertices.Extent() == 1) {
    d->type = QW_BODY_type_minimum_c;
  } else if (d->vertices.Extent() > 1) {
    d->type = QW_BODY_type_acorn_c;
  } else {
    d->type = QW_BODY_type_empty_c;
  }
  return d;
}

// Fails when the shape reaches beyond 500 from the origin along an axis. The box is widened by the
// shape's tolerances, which the 1e-6 allows for: a vertex at 500 with tolerance 1e-7 reaches
// 500.0000001 and passes. A shape with no extent at all has a void box and is accepted.
void check_size_box(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  if (box.IsVoid()) return;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const double limit = 500.0 + 1e-6;
  for (double c : {x0, y0, z0, x1, y1, z1}) {
    if (c < -limit || c > limit) fail(QW_ERROR_size_box);
  }
}

namespace {

Record topol_record(TopolKind k, int partition, int body, int index, int identifier) {
  Record r;
  r.kind = kind_of_topol(k);
  r.cls = class_of_topol(k);
  r.partition = partition;
  r.body = body;
  r.index = index;
  r.identifier = identifier;
  return r;
}

}  // namespace

int make_body(const TopoDS_Shape& shape, int partition) { return make_body_from(build_body_data(shape), partition); }

// Identifiers are numbered within the body, 1 for the body and then on through the kinds in order.
// For a box the faces get 2 to 7, edges 8 to 19, vertices 20 to 27, the shell 28, the region 29,
// loops 30 to 35 and fins 36 to 59, which leaves next_identifier at 60.
int make_body_from(std::shared_ptr<BodyData> data, int partition) {
  Record& p = partition_record(partition);
  int body = new_tag();
  Record b;
  b.kind = Kind::body;
  b.cls = QW_CLASS_body;
  b.partition = partition;
  b.body = body;
  b.identifier = 1;
  int next_identifier = 2;
  std::vector<std::pair<int, Record>> subs;
  for (int k = 0; k < kTopolKinds; ++k) {
    int n = data->count(static_cast<TopolKind>(k));
    data->tags[k].reserve(n);
    for (int i = 0; i < n; ++i) {
      int t = new_tag();
      data->tags[k].push_back(t);
      subs.emplace_back(t, topol_record(static_cast<TopolKind>(k), partition, body, i, next_identifier++));
    }
  }
  b.next_identifier = next_identifier;
  b.body_data = data;
  add_record(body, std::move(b));
  for (auto& [t, r] : subs) add_record(t, std::move(r));
  p.partition_data->bodies.push_back(body);
  p.partition_data->at_pmark = false;
  return body;
}

// Gives the body a new shape while its surviving entities keep their tags. The first of sources
// must be the body itself; the others are tools that are used up. history fills in the images of
// an old face, edge, vertex, shell, region or loop and leaves the list empty for one that is gone.
void replace_body_shape(int body, const TopoDS_Shape& shape, const std::vector<int>& sources,
                        const HistoryFn& history) {
  std::shared_ptr<BodyData> nd = build_body_data(shape);
  // A tag of 0 marks an entity of the new shape that no old one has claimed yet.
  for (int k = 0; k < kTopolKinds; ++k) nd->tags[k].assign(nd->count(static_cast<TopolKind>(k)), 0);
  std::vector<std::shared_ptr<const BodyData>> olds;
  for (int s : sources) olds.push_back(need_body(s).body_data);
  std::unordered_set<int> from_tools;
  // Faces and edges of the body itself that keep their tags in a new shape.
  std::unordered_set<int> reshaped;
  std::vector<TopoDS_Shape> images;

  // New loops by wire, to find where an old loop went.
  TopTools_IndexedMapOfShape new_wires;
  std::vector<int> loop_of_wire;
  for (int i = 0; i < static_cast<int>(nd->loops.size()); ++i) {
    // Add answers the existing position for a wire seen before, so loop_of_wire grows only for a
    // new one and stays in step with the map.
    if (new_wires.Add(nd->loops[i].wire) > static_cast<int>(loop_of_wire.size())) loop_of_wire.push_back(i);
  }
  auto find_in = [&](TopolKind k, const TopoDS_Shape& s) -> int {
    switch (k) {
      case kFace:
        // FindIndex gives 0 for a miss, so the subtraction turns it into the -1 that means not
        // found.
        return nd->faces.FindIndex(s) - 1;
      case kEdge:
        return nd->edges.FindIndex(s) - 1;
      case kVertex:
        return nd->vertices.FindIndex(s) - 1;
      case kShell:
        return nd->shells.FindIndex(s) - 1;
      case kRegion:
        return nd->regions.FindIndex(s) - 1;
      case kLoop: {
        int w = new_wires.FindIndex(s);
        return w > 0 ? loop_of_wire[w - 1] : -1;
      }
      default:
        return -1;
    }
  };
  // The body comes first, so where a face of the body and one of a tool end in the same new face,
  // the body's tag wins.
  for (size_t s = 0; s < olds.size(); ++s) {
    const BodyData& od = *olds[s];
    for (int k = kFace; k <= kLoop; ++k) {
      TopolKind kind = static_cast<TopolKind>(k);
      for (int i = 0; i < od.count(kind); ++i) {
        images.clear();
        history(od.shape_of(kind, i), images);
        for (const TopoDS_Shape& image : images) {
          int index = find_in(kind, image);
          // A new entity takes one tag only: an image already claimed is passed over and the next
          // image is tried.
          if (index < 0 || nd->tags[k][index] != 0) continue;
          int tag = od.tags[k][i];
          nd->tags[k][index] = tag;
          if (s > 0) from_tools.insert(tag);
          if (s == 0 && (kind == kFace || kind == kEdge) && !image.IsSame(od.shape_of(kind, i))) reshaped.insert(tag);
          // Fins have no shape to look up, so they follow their loop position by position, and
          // only if the number of fins is unchanged. A loop that goes from 4 fins to 5 keeps its
          // own tag but gets five new fin tags.
          if (kind == kLoop && od.loops[i].n_fins == nd->loops[index].n_fins) {
            for (int f = 0; f < od.loops[i].n_fins; ++f) {
              int fin_tag = od.tags[kFin][od.loops[i].first_fin + f];
              nd->tags[kFin][nd->loops[index].first_fin + f] = fin_tag;
              if (s > 0) from_tools.insert(fin_tag);
            }
          }
          // One old entity passes its tag to one image. If a face is cut in two, the first free
          // piece keeps the tag and the other gets a new one below.
          break;
        }
      }
    }
  }

  Record& b = need_body(body);
  int partition = b.partition;
  std::unordered_set<int> kept;
  for (int k = 0; k < kTopolKinds; ++k) {
    for (int t : nd->tags[k]) {
      if (t) kept.insert(t);
    }
  }
  // Entities of the sources that did not survive.
  for (const auto& od : olds) {
    for (int k = 0; k < kTopolKinds; ++k) {
      for (int t : od->tags[k]) {
        // Runs over the tools' entities as well as the body's. What the new shape kept is in kept
        // and is spared.
        if (!kept.count(t)) kill(t);
      }
    }
  }
  Record& target = need_body(body);
  for (int k = 0; k < kTopolKinds; ++k) {
    TopolKind kind = static_cast<TopolKind>(k);
    for (int i = 0; i < nd->count(kind); ++i) {
      int t = nd->tags[k][i];
      if (t == 0) {
        t = new_tag();
        nd->tags[k][i] = t;
        // Numbering goes on from the body's last identifier, so a new entity does not take the
        // number of one that was just killed.
        add_record(t, topol_record(kind, partition, body, i, target.next_identifier++));
        continue;
      }
      Record& r = need(t);
      r.body = body;
      r.index = i;
      r.kind = kind_of_topol(kind);
      // The geometry record describes the old surface, curve or point. It is dropped here, and
      // attached_geometry makes a new one, with a new tag, when next asked.
      if (r.geometry) {
        int g = r.geometry;
        r.geometry = 0;
        kill(g);
      }
      // Each body numbers its entities from 2, so a face brought in from a tool could share its
      // identifier with one of the target's. It gets the target's next number instead.
      if (from_tools.count(t)) need(t).identifier = target.next_identifier++;
      if (kind == kFace || kind == kEdge) {
        // The transfer test comes first, so an entity from a tool is recorded as transferred and
        // not also as changed. Entities with a new tag have already left the loop.
        if (from_tools.count(t)) {
          board_record(kBoardTransfer, class_of_topol(kind), t, body);
        } else if (reshaped.count(t)) {
          board_record(kBoardChange, class_of_topol(kind), t, body);
        }
      }
    }
  }
  // The new data goes in once its tags and the records' positions agree.
  need_body(body).body_data = nd;
  // The tools themselves are gone; their surviving entities now belong to the target.
  for (size_t s = 1; s < sources.size(); ++s) {
    int tool = sources[s];
    // Read before the kill, because the partition's body list still has to be cleaned afterwards.
    int tool_partition = need_body(tool).partition;
    kill(tool);
    if (Record* p = find(tool_partition); p && p->partition_data) {
      auto& bodies = p->partition_data->bodies;
      bodies.erase(std::remove(bodies.begin(), bodies.end(), tool), bodies.end());
    }
  }
  touch(partition);
}

namespace {

// Copies go through create_attrib, so its owner rules hold: the call fails if the target already
// has an attribute of a definition that allows one per owner.
void copy_attribs(int from, int to) {
  const Record& source = need(from);
  // The list is copied because the loop creates records while it runs. The lookups by tag after
  // create_attrib have the same reason.
  std::vector<int> attribs = source.attribs;
  for (int a : attribs) {
    const Record& original = need(a);
    int copy = create_attrib(to, original.attdef);
    need(copy).fields = need(a).fields;
  }
}

}  // namespace

// Copies a body with its identifiers, attributes and groups into a partition. The geometry is
// duplicated (true) and the mesh is not (false), so the two bodies share no surfaces or curves.
int copy_body(int body, int partition) {
  const Record& b = need_body(body);
  std::shared_ptr<const BodyData> od = b.body_data;
  BRepBuilderAPI_Copy copier(od->shape, true, false);
  int copy = make_body(copier.Shape(), partition);
  Record& c = need_body(copy);
  std::shared_ptr<const BodyData> nd = c.body_data;
  bool same_structure = true;
  for (int k = 0; k < kTopolKinds; ++k) {
    if (od->tags[k].size() != nd->tags[k].size()) same_structure = false;
  }
  c.identifier = b.identifier;
  // Entities are paired by their position within each kind, which has a meaning only when every
  // count agrees. Otherwise the copy keeps its own numbering and receives just the body's
  // identifier and attributes.
  if (same_structure) {
    // Carried over along with the identifiers: if the original's numbers have reached 75, the copy
    // must not start again at a lower count and repeat one.
    c.next_identifier = need_body(body).next_identifier;
    for (int k = 0; k < kTopolKinds; ++k) {
      for (size_t i = 0; i < od->tags[k].size(); ++i) {
        const Record& from = need(od->tags[k][i]);
        Record& to = need(nd->tags[k][i]);
        to.identifier = from.identifier;
        to.facetted = from.facetted;
        // Has to be set before the loop further down asks for geometry, because attached_geometry
        // reads it to class a face as a blend.
        to.blend_radius = from.blend_radius;
      }
    }
  }
  copy_attribs(body, copy);
  if (same_structure) {
    std::unordered_map<int, int> images;
    for (int k = 0; k < kTopolKinds; ++k) {
      for (size_t i = 0; i < od->tags[k].size(); ++i) {
        int from = od->tags[k][i];
        int to = nd->tags[k][i];
        images[from] = to;
        copy_attribs(from, to);
        int g = need(from).geometry;
        // The copy gets a geometry record here only if the original's carries attributes; others
        // are made when first asked for.
        if (g && !need(g).attribs.empty()) {
          int new_geometry = attached_geometry(to);
          if (new_geometry) copy_attribs(g, new_geometry);
        }
      }
    }
    copy_groups(body, copy, images);
  }
  return copy;
}

int classify_surface(const Handle(Geom_Surface) & surface) {
  Handle(Geom_Surface) s = surface;
  // Trimmed surfaces can be nested, so the wrappers are taken off until the basis is reached; a
  // trimmed plane is classed as a plane.
  while (!s.IsNull() && s->IsKind(STANDARD_TYPE(Geom_RectangularTrimmedSurface))) {
    s = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)->BasisSurface();
  }
  if (s.IsNull()) return QW_CLASS_surf;
  // Callback geometry keeps its class when the records of its body are made again.
  if (is_callback_geometry(s)) return QW_CLASS_fsurf;
  switch (GeomAdaptor_Surface(s).GetType()) {
    case GeomAbs_Plane:
      return QW_CLASS_plane;
    case GeomAbs_Cylinder:
      return QW_CLASS_cyl;
    case GeomAbs_Cone:
      return QW_CLASS_cone;
    case GeomAbs_Sphere:
      return QW_CLASS_sphere;
    case GeomAbs_Torus:
      return QW_CLASS_torus;
    case GeomAbs_SurfaceOfRevolution:
      return QW_CLASS_spun;
    case GeomAbs_SurfaceOfExtrusion:
      return QW_CLASS_swept;
    case GeomAbs_OffsetSurface:
      return QW_CLASS_offset;
    // Kinds without a class of their own, such as Bezier surfaces, are reported as B-surfaces
    // along with the real ones.
    default:
      return QW_CLASS_bsurf;
  }
}

// The blend radius goes before the geometry: a cylindrical face with a radius of 2 recorded is a
// blend surface, not a cylinder.
int classify_face_surface(const Record& face, const Handle(Geom_Surface) & surface) {
  return face.blend_radius > 0.0 ? QW_CLASS_blendsf : classify_surface(surface);
}

int classify_curve(const Handle(Geom_Curve) & curve) {
  Handle(Geom_Curve) c = curve;
  while (!c.IsNull() && c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) {
    c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  }
  if (c.IsNull()) return QW_CLASS_curve;
  if (is_callback_geometry(c)) return QW_CLASS_fcurve;
  switch (GeomAdaptor_Curve(c).GetType()) {
    case GeomAbs_Line:
      return QW_CLASS_line;
    case GeomAbs_Circle:
      return QW_CLASS_circle;
    case GeomAbs_Ellipse:
      return QW_CLASS_ellipse;
    // Parabolas, hyperbolas, Bezier and offset curves end here too.
    default:
      return QW_CLASS_bcurve;
  }
}

// The geometry record of a face, edge or vertex, made on the first ask and answered again
// afterwards with the same tag. A face without a surface or an edge without a curve answers 0, and
// no record is made.
int attached_geometry(int topol_tag) {
  TopolRef t = need_any_topol(topol_tag);
  if (t.kind != kFace && t.kind != kEdge && t.kind != kVertex) fail(QW_ERROR_wrong_class, topol_tag);
  // A stored tag whose record is gone does not count, and a new record is made in its place.
  if (t.record->geometry && find(t.record->geometry)) return t.record->geometry;
  auto g = std::make_shared<GeomData>();
  Record r;
  r.partition = t.record->partition;
  r.body = t.record->body;
  r.owner = topol_tag;
  const TopoDS_Shape& shape = t.data->shape_of(t.kind, t.index);
  if (t.kind == kFace) {
    const TopoDS_Face& face = TopoDS::Face(shape);
    g->surface = BRep_Tool::Surface(face);
    if (g->surface.IsNull()) return 0;
    // The box is that of the face, not of its surface: a quarter of a cylinder spans about 1.57 in
    // u, though the surface runs the full turn.
    BRepTools::UVBounds(face, g->uvbox[0], g->uvbox[1], g->uvbox[2], g->uvbox[3]);
    r.kind = Kind::surf;
    r.cls = classify_face_surface(*t.record, g->surface);
  } else if (t.kind == kEdge) {
    g->curve = BRep_Tool::Curve(TopoDS::Edge(shape), g->first, g->last);
    if (g->curve.IsNull()) return 0;
    r.kind = Kind::curve;
    r.cls = classify_curve(g->curve);
  } else {
    g->point = BRep_Tool::Pnt(TopoDS::Vertex(shape));
    r.kind = Kind::point;
    r.cls = QW_CLASS_point;
  }
  r.geom = g;
  int tag = new_tag();
  add_record(tag, std::move(r));
  need(topol_tag).geometry = tag;
  return tag;
}

// Ties an existing geometry record to a topological entity and moves it to that entity's body and
// partition. On a fin it goes into fin_curve, on anything else into geometry.
void adopt(int geometry, int topol) {
  Record& t = need(topol);
  const int body = t.body;
  const int partition = t.partition;
  (t.kind == Kind::fin ? t.fin_curve : t.geometry) = geometry;
  Record& g = need(geometry);
  // The record must leave its old partition's list before the partition field is overwritten,
  // since that field says which list holds it.
  if (g.partition) remove_member(g.partition, geometry);
  g.owner = topol;
  g.body = body;
  g.partition = partition;
  g.detached = false;
  add_member(partition, geometry);
}

}  // namespace gemkor
