// Edge queries: curve class, end points, parameter bounds, closure, circle data, box, faces,
// body, length and nearest vertex of host edges, in model units and the occurrence's frame;
// and the conversion of kernel tag lists to host tags.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <kernel/geometry_interface.h>
#include <kernel/merged_split.h>
#include <kernel/occurrences.h>
#include <kora/context.h>
#include <kora/context_dic.h>
#include <kora/error.h>
#include <kora/frec_refs.h>
#include <kora/geometry_if.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace Kora::QX;

// Tests the class of the prototype's object, so an occurrence of an edge passes as well as the
// edge itself. A tag with no object behind it gives false instead of a null dereference.
bool IsSolidEdge(tag_t edge) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(PrototypeOf(edge));
  return object != nullptr && Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::EdgeClassId);
}

// Runs a kernel enquiry with mild failures answered as codes.
class IgnoreMildErrors {
 public:
  // Holds a kernel-wide switch for the life of the scope. The destructor sets it to false and does
  // not restore an earlier value, so these scopes must not be nested: the end of the inner one
  // would switch the setting off for the outer one.
  IgnoreMildErrors() { KI__set_ignore_mild_errors(true); }
  ~IgnoreMildErrors() { KI__set_ignore_mild_errors(false); }
  // A copy would switch the setting off when it died, while the first object still needed it.
  IgnoreMildErrors(const IgnoreMildErrors&) = delete;
  IgnoreMildErrors& operator=(const IgnoreMildErrors&) = delete;
};

// The curve of an interface edge; null when the interface gives no edge or no curve.
std::unique_ptr<Kora::Geometry::ICurve> InterfaceCurve(tag_t edge) {
  // The edge object lives until this function returns; the curve is handed over to the caller, who
  // must test it for null.
  std::unique_ptr<Kora::Geometry::IEdge> iedge = Kora::Geometry::Factory::GetEdge(edge);
  if (!iedge) return nullptr;
  return iedge->GetCurve(Kora::Geometry::OptionsFactory::GetEdgeGeometryOptions());
}

// The list routine takes ints, so the tags are copied into an int vector first. A count of 0
// returns before the array is touched, which lets callers pass a null pointer with it.
void AppendToList(int list, int count, const tag_t* tags) {
  if (count <= 0) return;
  std::vector<int> values(tags, tags + count);
  const int position = 0;
  int ifail = 0;
  KI_ptinli(&list, &position, &count, values.data(), &ifail);
  CheckKernel(ifail);
}

}  // namespace

// Answers the kernel class of the edge's curve, 0 when no curve can be found, and -1 when the tag
// is not an edge. Interface edges never reach the kernel part; the curve enquiry answers for them.
int QX_edge_ask_type(tag_t edge) {
  if (IsInterfaceEdge(edge)) return QX_curve_ask_type(edge);
  if (!IsSolidEdge(edge)) {
    if (MACH__checking_level >= 1) std::printf("QX_edge_ask_type - Not found an edge,  found something else!\n");
    return -1;
  }
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  if (qg_edge == 0) return 0;
  // From here on a failing enquiry is turned into the answer 0 and does not go through
  // CheckKernel. The destructor ends the mild mode on each of the returns below.
  IgnoreMildErrors mild;
  int curve = 0;
  if (QW_EDGE_ask_curve(qg_edge, &curve) != 0) return 0;
  // An edge may carry no curve of its own while its fins do. The fins around the edge are then
  // asked in turn, and the first curve found decides the type.
  if (curve == 0) {
    int first = 0;
    if (QW_EDGE_ask_first_fin(qg_edge, &first) != 0 || first == 0) return 0;
    int fin = first;
    // The fins form a ring, so the test against the first one comes after the step. With fins 5, 8
    // and back to 5, both are asked once and the loop ends; a ring of a single fin is asked once
    // too.
    do {
      if (QW_FIN_ask_curve(fin, &curve) != 0) return 0;
      if (curve != 0) break;
      if (QW_FIN_ask_next_of_edge(fin, &fin) != 0) return 0;
    } while (fin != first);
    if (curve == 0) return 0;
  }
  int cls = 0;
  if (QW_ENTITY_ask_class(curve, &cls) != 0) return 0;
  return cls;
}

// For an interface edge without a curve, start and end keep what the caller put in them. For the
// others the kernel's points are placed first and converted to model units last.
void QX_edge_ask_vertices(tag_t edge, double start[3], double end[3]) {
  if (IsInterfaceEdge(edge)) {
    std::unique_ptr<Kora::Geometry::ICurve> curve = InterfaceCurve(edge);
    if (curve) curve->GetEndPoints(start, end);
    return;
  }
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int curve = 0, type = 0, sense = 0, ifail = 0;
  const int option = 0;
  KI_ougeef(&qg_edge, &option, &curve, &type, start, end, nullptr, &sense, &ifail);
  CheckKernel(ifail);
  // The placement works on kernel coordinates, so it has to come before the scaling. Scaling first
  // would add the placement's shift in the wrong unit.
  if (IsOccurrence(edge)) {
    TransformKernelPoint(edge, start);
    TransformKernelPoint(edge, end);
  }
  const ScaleFactors f = FactorsOf(edge);
  for (int i = 0; i < 3; ++i) {
    start[i] *= f.to_model;
    end[i] *= f.to_model;
  }
}

// Option 1 asks for the parameters as well, where QX_edge_ask_vertices passes 0 and a null
// pointer. The end points are received and dropped. The bounds are curve parameters, not
// coordinates, so neither the placement nor the unit factor is applied.
void QX_ask_p_bounds_of_edge(tag_t edge, double bounds[2]) {
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int curve = 0, type = 0, sense = 0, ifail = 0;
  const int option = 1;
  double start[3], end[3];
  KI_ougeef(&qg_edge, &option, &curve, &type, start, end, bounds, &sense, &ifail);
  CheckKernel(ifail);
}

bool QX_edge_is_closed(tag_t edge, bool* closed) {
  if (IsInterfaceEdge(edge)) {
    *closed = false;
    std::unique_ptr<Kora::Geometry::ICurve> curve = InterfaceCurve(edge);
    return curve && curve->IsClosed();
  }
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int kind = 0, ifail = 0;
  KI_enedty(&qg_edge, &kind, &ifail);
  CheckKernel(ifail);
  *closed = kind == KI_EDGE_ring_c || kind == KI_EDGE_closed_c;
  if (*closed) return true;
  return !(kind == KI_EDGE_open_c || kind == KI_EDGE_laminar_c || kind == KI_EDGE_wire_c);
}

// There is no class test on the kernel path: the caller has to know that the edge is a circle, for
// instance from QX_edge_ask_type.
void QX_circle_edge_ask(tag_t edge, double centre[3], double axis[3], double reference[3], double* radius) {
  if (IsInterfaceEdge(edge)) {
    // Zeroes are set first, so an interface edge without a curve reads as radius 0 and not as
    // leftover values.
    for (int i = 0; i < 3; ++i) centre[i] = axis[i] = reference[i] = 0.0;
    *radius = 0.0;
    std::unique_ptr<Kora::Geometry::ICurve> curve = InterfaceCurve(edge);
    if (curve) curve->GetCircleData(centre, axis, reference, radius);
    return;
  }
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int curve = 0;
  CheckKernel(QW_EDGE_ask_curve(qg_edge, &curve));
  QW_CIRCLE_sf_s circle;
  CheckKernel(QW_CIRCLE_ask(curve, &circle));
  for (int i = 0; i < 3; ++i) {
    centre[i] = circle.basis_set.location.coord[i];
    axis[i] = circle.basis_set.axis.coord[i];
    reference[i] = circle.basis_set.ref_direction.coord[i];
  }
  *radius = circle.radius;
  if (IsOccurrence(edge)) {
    // The centre is a point and takes the shift of the placement; axis and reference are
    // directions and must not.
    TransformKernelPoint(edge, centre);
    TransformDirection(edge, axis);
    TransformDirection(edge, reference);
    // A mirror reverses the sense of turning about the axis. Mirroring z sends the axis (0,0,1) to
    // (0,0,-1), yet a circle in the xy plane still runs the same way round; negating the axis
    // gives (0,0,1) again and keeps that sense.
    if (IsReflected(edge)) {
      for (int i = 0; i < 3; ++i) axis[i] = -axis[i];
    }
  }
  const ScaleFactors f = FactorsOf(edge);
  // The centre and radius are lengths and change with the unit; axis and reference keep their
  // size.
  for (int i = 0; i < 3; ++i) centre[i] *= f.to_model;
  *radius *= f.to_model;
}

// As with points, the box is placed in kernel units and scaled afterwards. All six values are
// coordinates, so one factor serves them.
void QX_edge_ask_box(tag_t edge, double box[6]) {
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int ifail = 0;
  KI_enbxen(&qg_edge, box, &ifail);
  CheckKernel(ifail);
  if (IsOccurrence(edge)) TransformKernelBox(edge, box);
  const ScaleFactors f = FactorsOf(edge);
  for (int i = 0; i < 6; ++i) box[i] *= f.to_model;
}

// A null faces pointer asks for the count alone. Otherwise the array belongs to the caller, who
// releases it with SM_free as QX_edge_ask_faces does. An edge without a kernel entity gives count
// 0.
void QX_edge_ask_faces_sm(tag_t edge, int* count, tag_t** faces) {
  *count = 0;
  if (faces != nullptr) *faces = nullptr;
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  if (qg_edge == 0) return;
  int n = 0;
  int* kernel = nullptr;
  CheckKernel(QW_EDGE_ask_faces(qg_edge, &n, faces != nullptr ? &kernel : nullptr));
  // Releases the kernel's array on every way out, including an exception from the conversion
  // below.
  KernelArrayGuard guard(kernel);
  if (faces == nullptr) {
    *count = n;
    return;
  }
  *count = QX__get_eids_sm(edge, n, kernel, faces);
}

void QX_edge_ask_faces(tag_t edge, int list) {
  int count = 0;
  tag_t* faces = nullptr;
  QX_edge_ask_faces_sm(edge, &count, &faces);
  AppendToList(list, count, faces);
  SM_free(faces);
}

// The body is looked up with the edge as context, so that it is the solid seen alongside that
// edge. NULL_TAG remains when the edge has no kernel entity.
void QX_edge_ask_body_sm(tag_t edge, tag_t* body) {
  *body = NULL_TAG;
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  if (qg_edge == 0) return;
  int qg_body = 0;
  CheckKernel(QW_EDGE_ask_body(qg_edge, &qg_body));
  *body = SolidOccOfKernelTag(qg_body, edge);
}

// For an edge the amount in the mass properties is its length; the inertia is switched off because
// nothing here reads it.
double QX_edge_ask_length(tag_t edge) {
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  QW_TOPOL_mass_props_s props{};
  QW_TOPOL_eval_mass_props_o_s options;
  options.want_inertia = QW_LOGICAL_false;
  CheckKernel(QW_TOPOL_eval_mass_props(1, &qg_edge, 0.0, &options, &props));
  // Placements are rigid: lengths need only the units of the part the edge is seen in.
  return props.amount * FactorsOf(edge).to_model;
}

// Answers 1 or 2, the place of the vertex in the kernel's pair and not its tag, or 0 when the edge
// has no vertices. The point must be in model units and in the frame of the given edge.
int QX_ask_closest_edge_vertex(tag_t edge, const double point[3]) {
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  int vertices[2] = {0, 0};
  CheckKernel(QW_EDGE_ask_vertices(qg_edge, vertices));
  if (vertices[0] == 0) return 0;
  double d[2];
  for (int i = 0; i < 2; ++i) {
    int p = 0;
    CheckKernel(QW_VERTEX_ask_point(vertices[i], &p));
    QW_VECTOR_s position;
    CheckKernel(QW_POINT_ask(p, &position));
    double q[3] = {position.coord[0], position.coord[1], position.coord[2]};
    if (IsOccurrence(edge)) TransformKernelPoint(edge, q);
    const double k = FactorsOf(edge).to_model;
    d[i] = 0.0;
    // Squared distances are enough for a comparison. With the point at the origin and vertices at
    // (3,4,0) and (0,0,6), the sums are 25 and 36 and the answer is 1.
    for (int j = 0; j < 3; ++j) d[i] += (q[j] * k - point[j]) * (q[j] * k - point[j]);
  }
  // A tie gives 1, which is also the result when both entries name the same vertex.
  return d[0] <= d[1] ? 1 : 2;
}

// Kernel tags without a host tag are left out, so the host list may be shorter and its positions
// need not match those of the kernel list. If nothing is found, the host list is not touched.
void qx_tag_to_eid_list(const int* kernel_list, const int* host_list) {
  int count = 0, ifail = 0;
  KI_colist(kernel_list, &count, &ifail);
  CheckKernel(ifail);
  if (count == 0) return;
  std::vector<int> kernel(static_cast<size_t>(count));
  const int first = 1;
  KI_gttgli(kernel_list, &first, &count, kernel.data(), &ifail);
  CheckKernel(ifail);
  std::vector<int> hosts;
  for (int k : kernel) {
    // Set afresh for each tag, so that a failed lookup cannot repeat the host of the tag before.
    unsigned int host = NULL_TAG;
    qxlook(&k, &host);
    if (host != NULL_TAG) hosts.push_back(static_cast<int>(host));
  }
  if (hosts.empty()) return;
  int n = static_cast<int>(hosts.size());
  KI_ptinli(host_list, &first, &n, hosts.data(), &ifail);
  CheckKernel(ifail);
}

// Gives the vertex in the frame and units in which the object is seen: the display part's in
// design in context, the occurrence's own for an occurrence, and otherwise the prototype's.
void QX_AskEdgeVertexPoint(tag_t object, int vertex, double point[3]) {
  int p = 0;
  CheckKernel(QW_VERTEX_ask_point(vertex, &p));
  QW_VECTOR_s position;
  CheckKernel(QW_POINT_ask(p, &position));
  for (int i = 0; i < 3; ++i) point[i] = position.coord[i];
  // Tested before the occurrence case and left by its own return, so that a point adjusted here is
  // not placed a second time below.
  if (CONTEXT_IsDesignInContext(object) && !CONTEXT_IsDownHierarchy(object)) {
    // Shown inside the display part: its frame, and so its units.
    OCC_adjust_design_in_context_point(object, point, point);
    const ScaleFactors f = FactorsOf(CONTEXT_ask_display_part());
    for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
    return;
  }
  if (IsOccurrence(object)) {
    TransformKernelPoint(object, point);
    const ScaleFactors f = FactorsOf(object);
    for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
    return;
  }
  const ScaleFactors f = PrototypeFactorsOf(object);
  for (int i = 0; i < 3; ++i) point[i] *= f.to_model;
}

// The reverse of qx_tag_to_eid_list, but nothing is skipped: entry i of the tag list belongs to
// entry i of the host list.
void qx_proto_eid_to_tag_list(const int* host_list, const int* tag_list) {
  int count = 0, ifail = 0;
  KI_colist(host_list, &count, &ifail);
  CheckKernel(ifail);
  if (count == 0) return;
  std::vector<int> hosts(static_cast<size_t>(count));
  const int first = 1, one = 1;
  KI_gtinli(host_list, &first, &count, hosts.data(), &ifail);
  CheckKernel(ifail);
  for (int i = 0; i < count; ++i) {
    const unsigned int host = static_cast<unsigned int>(hosts[static_cast<size_t>(i)]);
    int kernel = 0;
    es7010_no_occ(&host, &kernel);
    // List positions start at 1, so index 0 is written to position 1.
    const int position = i + 1;
    KI_pttgli(tag_list, &position, &one, &kernel, &ifail);
    CheckKernel(ifail);
  }
}

// Each reference found on the kernel edge is followed back to its host edge, and those without one
// are dropped. The outputs go through ToSmArray even when the edge has no kernel entity.
void QX_ask_merged_edges(tag_t edge, int* count, tag_t** edges) {
  std::vector<tag_t> merged;
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  if (qg_edge != 0) {
    for (tag_t eref : EREF_find_erefs_of_edge(qg_edge)) {
      const tag_t host = EREF_ask_edge_of_eref(eref);
      if (host != NULL_TAG) merged.push_back(host);
    }
  }
  ToSmArray(merged, count, edges);
}

// Goes from each reference to its label and from there to the kernel edges the label was split
// into. The groups are kept apart until HostTagsOfKernelSet turns them into one list of host tags.
void QX_ask_split_edges(tag_t edge, int* count, tag_t** edges) {
  std::vector<std::vector<int>> splits;
  const int qg_edge = QX_ask_ptag_of_qk_eid(edge);
  if (qg_edge != 0) {
    for (tag_t eref : EREF_find_erefs_of_edge(qg_edge)) {
      splits.push_back(EREF_ask_split_edges_of_label(EREF_ask_edge_label_of_eref(eref)));
    }
  }
  ToSmArray(HostTagsOfKernelSet(splits), count, edges);
}
