// Choosing what of a body is sampled: the host's geometry checks, the restriction to faces of one
// feature type or away from fill-corner features, tolerant, tiny and orphaned edges, then one
// record per kept edge and face with points or the geometry checksum.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_edge_precision.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/feature_outputs.h>
#include <kora/features.h>
#include <kora/fm_geometry_checks.h>
#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <qx_table.h>
#include <qy_body.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "compare/compare_kernel.h"
#include "compare/qy_sampling.h"

namespace Kora::QY {
namespace {

using detail::AskTags;
using detail::ClassOf;

// Margin on the precision tests below: it is subtracted from the limit, so a precision that equals
// the limit but for rounding counts as reaching it.
constexpr double kSlack = 1e-10;

// Gives 0 when qxlook leaves the output untouched. Callers take 0 as "no host entity": Insert
// ignores it, and such an edge or face cannot be left out by its host tag.
unsigned int HostTag(int kernel) {
  unsigned int host = 0;
  qxlook(&kernel, &host);
  return host;
}

// A host failure of a diagnostic step: stamped with the place and released.
template <class Step>
void GuardHost(const char* file, int line, Step&& step) {
  // The step's work is abandoned at the throw but the caller goes on, so whatever the step fills
  // must be usable half done. Exceptions outside these two families still pass through.
  try {
    step();
  } catch (const Kora::Error::Exception& e) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(file, line);
  } catch (const std::exception& e) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(file, line);
  }
}

// The kernel's interface parameters 12 and 10 set to 1 for the sampling, and the precision resets
// of tolerant edges; both are put back when the sampling ends, also by an exception.
class SamplingState {
 public:
  // Saves each value before overwriting it, since the destructor has no other source for the old
  // settings.
  SamplingState() {
    for (int i = 0; i < 2; ++i) {
      int ifail = 0;
      double real = 0.0;
      KI_ouintp(&kParameters[i], &saved_[i], &real, &ifail);
      const int one = 1;
      KI_seintp(&kParameters[i], &one, &real, &ifail);
    }
  }
  ~SamplingState() {
    // The sampling is a diagnostic: the edges it made exact get their tolerances back.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
      int ifail = 0;
      KI_setlen(&it->first, &it->second, &ifail);
    }
    // Put back after the edge tolerances, so KI_setlen above still runs with both parameters at 1.
    for (int i = 0; i < 2; ++i) {
      int ifail = 0;
      const double real = 0.0;
      KI_seintp(&kParameters[i], &saved_[i], &real, &ifail);
    }
  }
  // A copy would put the same tolerances and parameters back a second time, possibly in the middle
  // of a sampling.
  SamplingState(const SamplingState&) = delete;
  SamplingState& operator=(const SamplingState&) = delete;

  // Pairs of kernel edge and the tolerance it had before the reset. SampleEdgesOfBody appends to
  // it through a reference, so the object must outlive that call and all sampling that relies on
  // the exact edges.
  std::vector<std::pair<int, double>> resets;

 private:
  static constexpr int kParameters[2] = {12, 10};
  // Runs parallel to kParameters: saved_[0] belongs to parameter 12, saved_[1] to parameter 10.
  int saved_[2] = {0, 0};
};

// Runs one host geometry check and takes its entities when it ran.
template <class Check>
std::vector<unsigned int> RunCheck(Check check, int kernel_tag) {
  int count = 0, failed = 0;
  tag_t* entities = nullptr;
  int* faults = nullptr;
  check(kernel_tag, &count, &entities, &faults, &failed);
  std::vector<unsigned int> out;
  // A check that failed gives the same empty list as one that found nothing. The entities are
  // copied because both host arrays are released just below.
  if (failed == 0 && entities != nullptr) out.assign(entities, entities + count);
  SM_free(entities);
  SM_free(faults);
  return out;
}

void Insert(std::set<unsigned int>& set, unsigned int host) {
  if (host != 0) set.insert(host);
}

// The feature records of the current part whose kind is one of the restriction.
std::vector<tag_t> MatchingFeatures(const CM_part_s* part, FeatureTypesForFidelityChecking type) {
  std::vector<tag_t> out;
  auto it = Kora::CM_feature_record_iteratorFactory::feature_record_iterator(part);
  for (tag_t f = it->next(); f != NULL_TAG; f = it->next()) {
    bool match = false;
    // Law extensions are recognised by the name of their parameters, which is released here; the
    // other types go by the name of the feature record itself.
    if (type == LawExtensionFeatures) {
      char* name = FREC_ask_parms_name(f);
      match = name != nullptr && std::strcmp(name, "Law Extension") == 0;
      SM_free(name);
    } else {
      // A type without a name here matches no feature. RestrictToFeatureType then returns true and
      // the body gives no samples.
      const char* wanted = type == FillCornerFeatures  ? "FILL_CORNER"
                           : type == BlendFeatures     ? "BLEND"
                           : type == FaceBlendFeatures ? "FACE_BLEND"
                                                       : nullptr;
      match = wanted != nullptr && std::strcmp(FREC_ask_name(f), wanted) == 0;
    }
    if (match) out.push_back(f);
  }
  return out;
}

// Whether the map relates the face to a face; with no relation, `empty` tells so.
bool RelatedToAFace(OM_one2many_tag_map_t map, unsigned int face, bool* empty) {
  const tag_t set_tag = OM_ask_one2many_tag_map_set(map, face);
  auto* set = Kora::OM::TagToTypedPointer<Kora::OM::Set>(set_tag, Kora::OM::SetClassId);
  bool related = false;
  // Separates "nothing recorded for this face" from "related, but not to a face". A set holding
  // just an edge gives related false and empty false, so the caller does not try its fallback.
  if (empty != nullptr) *empty = set == nullptr || OM_sizeof_set(set) == 0;
  for (tag_t m = OM_next_member_of_tag_set(set, NULL_TAG); m != NULL_TAG && !related;
       m = OM_next_member_of_tag_set(set, m)) {
    related = ES_solid_is_a_face(m);
  }
  // The set is deleted only after the walk, because each step asks it for the member that follows
  // the last one.
  if (set != nullptr) OM_delete_object(set);
  return related;
}

}  // namespace

// Puts the host tag of each face not made by a matching feature into `excluded`. True means that
// no feature matches and the sampling should stop; false means go on, also when there is no
// current part and nothing was excluded.
bool Body::RestrictToFeatureType(FeatureTypesForFidelityChecking type, const std::vector<int>& faces,
                                 std::set<unsigned int>& excluded) const {
  const CM_part_s* part = CM__ask_current_part_ptr();
  if (part == nullptr) return false;
  const std::vector<tag_t> features = MatchingFeatures(part, type);
  if (features.empty()) return true;
  // One map collects the outputs of all matching features, so a face is kept if any of them
  // relates to it. The deleter releases the map also when a feature's query throws.
  std::unique_ptr<OM_one2many_tag_map_s, void (*)(OM_one2many_tag_map_t)> map(OM_create_one2many_tag_map(),
                                                                              OM_delete_one2many_tag_map);
  for (tag_t f : features) Kora::ModlUtilsJA::GetDetailedObjectUsageOfFeatureOutputs(f, map.get());
  for (int face : faces) {
    const unsigned int host = HostTag(face);
    bool empty = true;
    bool related = RelatedToAFace(map.get(), host, &empty);
    // With no relation in the map, the feature that made the displayed face decides. The test
    // against NULL_TAG keeps a face without such a feature from counting as related.
    if (empty) {
      const tag_t made_by = MOD_UI_ask_frec_of_disp_entity(host);
      related = std::find(features.begin(), features.end(), made_by) != features.end() && made_by != NULL_TAG;
    }
    // A face without a host tag is not recorded by Insert and therefore stays in the sampling.
    if (!related) Insert(excluded, host);
  }
  return false;
}

// The reverse of the restriction: faces that do relate to a matching feature are excluded. Each
// feature has its own map and guard, so one whose query throws does not stop the features after
// it.
void Body::ExcludeFillCornerFaces(const std::vector<int>& faces, std::set<unsigned int>& excluded) const {
  const CM_part_s* part = CM__ask_current_part_ptr();
  if (part == nullptr) return;
  for (tag_t f : MatchingFeatures(part, FillCornerFeatures)) {
    std::unique_ptr<OM_one2many_tag_map_s, void (*)(OM_one2many_tag_map_t)> map(OM_create_one2many_tag_map(),
                                                                                OM_delete_one2many_tag_map);
    GuardHost(__FILE__, __LINE__, [&] { Kora::ModlUtilsJA::GetDetailedObjectUsageOfFeatureOutputs(f, map.get()); });
    for (int face : faces) {
      const unsigned int host = HostTag(face);
      if (RelatedToAFace(map.get(), host, nullptr)) Insert(excluded, host);
    }
  }
}

// Expects `tolerance` in kernel units and `excluded` already filled by the checks and the feature
// choice, as edges are kept or dropped by their faces. The two sets use different tags: `excluded`
// holds host tags, `bad_edges` kernel tags, so an edge that is dropped goes into both.
void Body::SampleEdgesOfBody(double tolerance, int verbosity, bool use_knots, bool check_tiny, bool check_precision,
                             bool checksum_mode, bool restricted, std::set<unsigned int>& excluded,
                             std::set<int>& bad_edges, std::vector<std::pair<int, double>>& resets,
                             std::vector<SampleData>& samples, ExamineGeometryReport* report) const {
  const std::vector<int> edges = AskTags(QW_BODY_ask_edges, kernelBody);

  // Pass 1: tolerant edges are either left out for too large a precision or made exact.
  for (int edge : edges) {
    int curve = 0, cls = 0;
    QW_INTERVAL_s interval{};
    if (QY_GUARD_KERNEL(QW_EDGE_ask_geometry_nmnl(edge, QW_LOGICAL_true, &curve, &cls, nullptr, &interval, nullptr)) !=
            0 ||
        cls != QW_EDGE_no_exact_curve_c) {
      continue;
    }
    double p = 0.0;
    // An edge is left out once twice its precision reaches the tolerance, but is reported only
    // when the precision alone does. With tolerance 0.01, a precision of 0.006 gives 0.012 and
    // drops the edge without counting it; 0.011 also raises the count.
    if (check_precision && QY_GUARD_KERNEL(QW_EDGE_ask_precision(edge, &p)) == 0 && 2 * p > tolerance - kSlack) {
      bad_edges.insert(edge);
      if (report != nullptr && p > tolerance - kSlack) {
        ++report->tolerantEdgeCount;
        if (p > report->maxEdgePrecision - kSlack) report->maxEdgePrecision = p;
      }
      continue;
    }
    int ifail = 0;
    double before = 0.0, after = 0.0;
    KI_outlen(&edge, &before, &ifail);
    // An edge whose tolerance cannot be read is not made exact, since there would be no value to
    // put back.
    if (ifail != 0) continue;
    const QW_EDGE_reset_precision_o_s options;  // version 1, token 25090
    int result = 0;
    QY_GUARD_KERNEL(QW_EDGE_reset_precision_2(edge, &options, &result));
    KI_outlen(&edge, &after, &ifail);
    // The tolerance before and after, not `result`, tells whether the reset changed the edge; one
    // left as it was needs no restoring.
    if (ifail == 0 && after != before) resets.emplace_back(edge, before);
  }

  // Pass 2: one record per edge that is kept.
  const double second = qxsfac.kernel_to_model;
  for (int edge : edges) {
    SampleData record;
    record.edgeTag = edge;
    record.faceTag = 0;
    record.entityClass = QW_CLASS_edge;
    record.bodyEntity = bodyEntity;
    record.entity = HostTag(edge);
    record.useChecksum = checksum_mode;
    auto leave_out = [&] {
      Insert(excluded, record.entity);
      bad_edges.insert(edge);
    };
    if (bad_edges.count(edge) > 0) {
      Insert(excluded, record.entity);
      continue;
    }
    // Edges reported by a geometry check arrive here by host tag and are added to bad_edges by
    // kernel tag.
    if (record.entity != 0 && excluded.count(record.entity) > 0) {
      bad_edges.insert(edge);
      continue;
    }
    // Without a restriction the first face alone decides: if it is excluded, the edge goes too.
    // Under a restriction the search continues, so an edge between excluded face A and kept face B
    // is recorded with B.
    for (int face : AskTags(QW_EDGE_ask_faces, edge)) {
      const unsigned int host = HostTag(face);
      if (host == 0 || excluded.count(host) == 0) {
        record.faceTag = face;
        break;
      }
      if (!restricted) break;
    }
    // Reached when no kept face was found, which includes an edge that has no faces at all.
    if (record.faceTag == 0) {
      leave_out();
      continue;
    }
    if (check_tiny && do_tiny(record.entity, edge, tolerance * second)) {
      if (report != nullptr) ++report->tinyEdgeCount;
      leave_out();
      continue;
    }
    if (record.useChecksum) {
      record.checksum = QX_TOPOL_read_geometry_checksum(edge);
      if (!record.checksum.empty()) {
        samples.push_back(std::move(record));
        continue;
      }
      // An empty checksum cannot be compared, so this edge alone falls back to points and its
      // record says so.
      record.useChecksum = false;
    }
    SampleEdgeCurve(edge, 1, 0, verbosity, use_knots, tolerance, record.points);
    if (verbosity > 0 && record.points.empty()) PrintToStandardOutput(">>>Edge %d - no points\n", record.entity);
    samples.push_back(std::move(record));
  }
}

// Runs in a fixed order: geometry checks and feature choice fill `excluded`, then edges are
// sampled, then faces. Edge records therefore come before face records in `samples`, and both are
// appended to what the caller passed.
void Body::CreateSampleData(int verbosity, bool use_knots, int density, bool examine_geometry, bool check_tiny,
                            bool check_precision, bool exclude_fill_corners, bool checksum_mode,
                            FeatureTypesForFidelityChecking feature_type, std::vector<SampleData>& samples,
                            ExamineGeometryReport* report) {
  const std::vector<int> faces = AskTags(QW_BODY_ask_faces, kernelBody);
  // Declared before any sampling so that each way out, including the early return below, restores
  // the kernel. Faces are sampled while the edges are still exact.
  SamplingState state;
  std::set<unsigned int> excluded;
  std::set<int> bad_edges;

  if (examine_geometry) {
    // Counts findings, not distinct entities: one reported by both the structure and the
    // consistency check is excluded once but adds 2 to structureFaultCount.
    auto take = [&](const std::vector<unsigned int>& entities, int ExamineGeometryReport::*counter) {
      for (unsigned int e : entities) {
        Insert(excluded, e);
        if (report != nullptr) ++(report->*counter);
      }
    };
    take(RunCheck(do_structures, kernelBody), &ExamineGeometryReport::structureFaultCount);
    take(RunCheck(do_consistency, kernelBody), &ExamineGeometryReport::structureFaultCount);
    take(RunCheck(do_ff_intersect, kernelBody), &ExamineGeometryReport::faceFaceFaultCount);
    for (int face : faces) {
      for (unsigned int e : RunCheck(do_face_self_intersect, face)) {
        Insert(excluded, e);
        const int kernel = ES_solid_ask_gemkor_tag(e);
        if (kernel == 0) continue;
        if (ClassOf(kernel) == QW_CLASS_edge) {
          // A self-intersection found on an edge also excludes the faces at that edge and counts
          // once per face, so an edge between two faces with host tags adds 2.
          for (int f : AskTags(QW_EDGE_ask_faces, kernel)) {
            const unsigned int host = HostTag(f);
            if (host == 0) continue;
            excluded.insert(host);
            if (report != nullptr) ++report->selfIntersectionCount;
          }
        } else if (report != nullptr) {
          ++report->selfIntersectionCount;
        }
      }
    }
  }

  const bool restricted = feature_type != AllFeatures;
  // The restriction takes precedence: exclude_fill_corners has no effect once a feature type is
  // chosen.
  if (restricted) {
    if (RestrictToFeatureType(feature_type, faces, excluded)) {
      if (report != nullptr) {
        report->faultEntities = excluded;
        report->badEdges = bad_edges;
      }
      return;
    }
  } else if (exclude_fill_corners) {
    ExcludeFillCornerFaces(faces, excluded);
  }

  const double kernel_tolerance = tolerance * qxsfac.model_to_kernel;
  SampleEdgesOfBody(kernel_tolerance, verbosity, use_knots, check_tiny, check_precision, checksum_mode, restricted,
                    excluded, bad_edges, state.resets, samples, report);

  const bool sheet = IsSheetBody();
  for (int face : faces) {
    int surf = 0;
    if (QY_GUARD_KERNEL(QW_FACE_ask_surf(face, &surf)) != 0 || surf == 0) continue;
    SampleData record;
    record.faceTag = face;
    record.edgeTag = 0;
    record.entityClass = QW_CLASS_face;
    record.geometryClass = ClassOf(surf);
    record.bodyEntity = bodyEntity;
    record.useChecksum = checksum_mode;
    record.entity = HostTag(face);
    if (record.entity != 0 && excluded.count(record.entity) > 0) continue;
    if (checksum_mode) {
      record.checksum = QX_TOPOL_read_geometry_checksum(face);
    } else {
      // Takes the unconverted tolerance, because the method converts to kernel units itself;
      // passing kernel_tolerance would scale it twice.
      CreateSampleDataForSingleFace(use_knots, density, tolerance, record, report, verbosity);
    }
    if (sheet) {
      bool normal_found = false;
      GuardHost(__FILE__, __LINE__, [&] {
        ComputeFaceNormal(face, record.uv, record.normal);
        // Reached only when ComputeFaceNormal did not throw. After a failure the record is still
        // kept, with normalValid false.
        normal_found = true;
      });
      record.normalValid = normal_found;
    }
    samples.push_back(std::move(record));
  }

  if (report != nullptr) {
    report->faultEntities = excluded;
    report->badEdges = bad_edges;
  }
}

}  // namespace Kora::QY
