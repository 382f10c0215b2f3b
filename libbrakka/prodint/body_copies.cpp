// The prototype and promoted bodies of body-copy extracts: what each prototype was copied into,
// the promoted bodies of an interface, and whether the copy still matches its prototypes (a lost or
// doubled copy, or mass properties that moved apart).
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_mass.h>
#include <kora/cm_modelling.h>
#include <kora/copy_body.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/feature_states.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/session_referencers.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>

#include <cmath>
#include <memory>

#include "prodint/prod_int_function_helpers.h"

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::FeatureOf;
using Kora::ProdInt::Internal::InterfaceOf;

// Two evaluations: a coarse one that lets most copies through at once, and a fine one that decides
// when the coarse values moved apart.
constexpr double kCoarseAccuracy = 0.95;
constexpr double kFineAccuracy = 0.999999;
constexpr double kMassTolerance = 0.0001;

// The host's body-copy queries answer nothing (no maps, pairs or prototypes, an inactive flag that
// is off) for a tag that is no feature with body-copy parameters: that is the guard of each query.
tag_t TagOf(const Kora::OM::Object* object) { return object != nullptr ? object->askTag() : NULL_TAG; }

bool IsRmObject(tag_t tag) { return tag != NULL_TAG && RM_is_entity(tag); }

// The kernel tag of a solid entity when it names a live kernel entity; 0 otherwise.
int LiveKernelTag(tag_t entity) {
  if (!IsRmObject(entity)) return 0;
  const int kernel = ES_solid_ask_gemkor_tag(entity);
  QW_LOGICAL_t is_entity = QW_LOGICAL_false;
  return kernel != 0 && QW_ENTITY_is(kernel, &is_entity) == QW_ERROR_no_errors && is_entity == QW_LOGICAL_true ? kernel
                                                                                                               : 0;
}

struct MassValues {
  double amount = 0.0;
  double periphery = 0.0;
  double centre[3] = {0.0, 0.0, 0.0};
};

bool Evaluate(int body, double accuracy, MassValues& values) {
  return PROD_INT_eval_body_mass_props(body, accuracy, &values.amount, &values.periphery, values.centre);
}

bool Differ(const MassValues& a, const MassValues& b) {
  const auto apart = [](double x, double y) { return std::fabs(x - y) > kMassTolerance; };
  return apart(a.amount, b.amount) || apart(a.periphery, b.periphery) || apart(a.centre[0], b.centre[0]) ||
         apart(a.centre[1], b.centre[1]) || apart(a.centre[2], b.centre[2]);
}

// Whether the pair of live bodies differs at both accuracies; a failed evaluation is no difference.
bool MassesDiffer(int prototype, int promoted) {
  for (double accuracy : {kCoarseAccuracy, kFineAccuracy}) {
    MassValues a, b;
    if (!Evaluate(prototype, accuracy, a) || !Evaluate(promoted, accuracy, b) || !Differ(a, b)) return false;
  }
  return true;
}

// Whether the prototype and its promoted entities disagree.
bool EntryDiffers(tag_t prototype, const std::vector<tag_t>& promoted) {
  const bool prototype_live = LiveKernelTag(prototype) != 0;
  int live = 0;
  int last = 0;
  for (tag_t entity : promoted) {
    if (entity == NULL_TAG) continue;
    if (const int kernel = LiveKernelTag(entity); kernel != 0) {
      ++live;
      last = kernel;
    }
  }
  if (!prototype_live) return live != 0;
  if (live != 1) return true;
  return MassesDiffer(LiveKernelTag(prototype), last);
}

}  // namespace

bool PROD_INT_CheckPromoProtoBodyDifference(tag_t tag, Kora::FEATURE_RECORD* extract, bool use_faces) {
  const tag_t feature = TagOf(extract);
  if (tag == NULL_TAG || !COPY_BODY_parms_ask_inactive_flag(feature)) return false;
  bool differ = false;
  try {
    PROD_INT_proto_map_t map;
    if (!use_faces) {
      PROD_INT_collect_proto_promo_bodies(extract, map);
    } else {
      for (const COPY_BODY_ref_pair_s& pair : Kora::CopyBody::fref_map(feature)) {
        // A prototype face that no longer resolves while its copy is still a face of the model: the
        // copy holds geometry its source lost.
        if (!IsRmObject(pair.prototype)) {
          if (LiveKernelTag(pair.promoted) != 0) {
            differ = true;
            break;
          }
        }
        map.emplace(pair.prototype, std::vector<tag_t>{pair.promoted});
      }
    }
    if (!differ) {
      for (const auto& [prototype, promoted] : map) {
        if (EntryDiffers(prototype, promoted)) {
          differ = true;
          break;
        }
      }
    }
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    if (error.ShouldRethrow()) throw;
    error.Report();
  }
  return differ;
}

void PROD_INT_collect_proto_promo_bodies(Kora::FEATURE_RECORD* feature, PROD_INT_proto_map_t& map) {
  for (const Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap* entry :
       COPY_BODY_parms_ask_proto_promo_maps(TagOf(feature))) {
    std::vector<tag_t> promoted;
    for (tag_t bref : entry->GetPromotedBodyRefs()) {
      const tag_t body = BREF_ask_qkeid_of_bref_tol(bref);
      if (IsRmObject(body)) promoted.push_back(body);
    }
    map.emplace(entry->GetPrototypeBody(), std::move(promoted));
  }
}

void PROD_INT_collect_promoted_bodies_of_extract(Kora::FEATURE_RECORD* extract, std::vector<tag_t>& bodies) {
  const tag_t tag = TagOf(extract);
  const auto maps = COPY_BODY_parms_ask_proto_promo_maps(tag);
  for (const Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap* entry : maps) {
    if (entry->GetPrototypeBody() == NULL_TAG) continue;
    for (tag_t bref : entry->GetPromotedBodyRefs()) {
      if (const tag_t body = BREF_ask_qkeid_of_bref_tol(bref); body != NULL_TAG) {
        bodies.push_back(body);
        break;
      }
    }
  }
  if (!maps.empty()) return;
  // An extract of a region of faces keeps no maps: its output is on the copied body.
  const Kora::OM::Object* parms = tag != NULL_TAG && FREC_is_frec(tag) ? FREC_ask_parms_of_frec(tag) : nullptr;
  if (parms == nullptr || !parms->IsOfClass(Kora::ExtractFaceParmsClassId)) return;
  const tag_t output = EXTRACT_UTILS_GetOutputOfExtract(tag);
  if (output == NULL_TAG) return;
  unsigned int body = NULL_TAG;
  ES_solid_ask_body(output, &body);
  if (body != NULL_TAG) bodies.push_back(body);
}

void PROD_INT_GetProdInterfacePromoBodies(tag_t interface_object, std::vector<tag_t>& bodies) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr || !object->IsGeometricType()) return;
  if (Kora::FEATURE_RECORD* extract = FeatureOf(object->GetExtractFeatureTag())) {
    PROD_INT_collect_promoted_bodies_of_extract(extract, bodies);
  }
}

tag_t PROD_INT_GetFaceTypePIProtoBody(Kora::ProdInt::InterfaceObject* interface_object) {
  if (interface_object == nullptr || interface_object->GetQvObjectType() != PROD_INT_SINGLE_FACE_TYPE) return NULL_TAG;
  const std::vector<tag_t> prototypes = Kora::CopyBody::GetPrototypeBodies(interface_object->GetExtractFeatureTag());
  return prototypes.empty() ? NULL_TAG : prototypes.front();
}

void PROD_INT_ProtoPromoMap(Kora::FEATURE_RECORD* feature, std::map<tag_t, tag_t>& map) {
  int count = 0;
  tag_t* promoted = nullptr;
  tag_t* prototypes = nullptr;
  COPY_BODY_parms_ask_proto_promo_pairs(TagOf(feature), &count, &promoted, &prototypes);
  for (int i = 0; i < count; ++i) map.emplace(prototypes[i], promoted[i]);
  SM_free(promoted);
  SM_free(prototypes);
}

bool PROD_INT_eval_body_mass_props(int kernel_body, double accuracy, double* amount, double* periphery,
                                   double centre[3]) {
  // Mild kernel failures come back as codes for the length of the evaluation, whatever the
  // setting was before.
  struct MildErrorsIgnored {
    MildErrorsIgnored() : before(KI__ask_ignore_mild_errors()) { KI__set_ignore_mild_errors(true); }
    ~MildErrorsIgnored() { KI__set_ignore_mild_errors(before); }
    bool before;
  };
  try {
    const MildErrorsIgnored mild;
    QW_TOPOL_eval_mass_props_o_t options;
    options.mass = QW_mass_c_of_g_c;
    options.periphery = QW_mass_periphery_yes_c;
    options.bound = QW_mass_bound_no_c;
    double amounts[2] = {0, 0}, masses[2] = {0, 0}, c_of_g[4] = {0, 0, 0, 0}, peripheries[2] = {0, 0};
    double m_of_i[10] = {};
    if (QW_TOPOL_eval_mass_props(1, &kernel_body, accuracy, &options, amounts, masses, c_of_g, m_of_i, peripheries) !=
        QW_ERROR_no_errors) {
      return false;
    }
    *amount = amounts[0];
    *periphery = peripheries[0];
    for (int i = 0; i < 3; ++i) centre[i] = c_of_g[i];
    return true;
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    error.Report();
    return false;
  }
}
