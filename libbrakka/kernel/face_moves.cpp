// The move of faces by a motion the user enters: the face references of the faces judged by the
// features that made them, the parameters taken off features made from parametric history, the
// translation or rotation made in the kernel and the faces moved by the modelling library.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_intersect.h>
#include <gemkor_session.h>
#include <kernel/library_interface.h>
#include <kora/brep_face_moves.h>
#include <kora/error.h>
#include <kora/feature_faces.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/library_callbacks.h>
#include <kora/sm.h>
#include <kora/ui_face_moves.h>
#include <qx_body_split.h>
#include <qx_face_moves.h>
#include <qx_legacy_geometry.h>
#include <qxerr.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kTranslation = 1;
constexpr int kRefused = 1;

// The kernel entities the move makes, deleted on every path.
struct Temporaries {
  int* faces = nullptr;
  tag_t* frefs = nullptr;
  int references = 0;
  int features = 0;
  int transform = 0;
  ~Temporaries() {
    if (faces) SM_free(faces);
    if (frefs) SM_free(frefs);
    Kora::System::Gemkor::DisableErrorHandler quiet;
    for (int entity : {references, features, transform}) {
      if (entity != 0) QW_ENTITY_delete(1, &entity);
    }
  }
};

int NewTagList() {
  const int type = QW_CLASS_tag_list;
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "Gemkor ifail %d from KI_crlist", ifail);
  return list;
}

void Append(int list, int tag) {
  const int at = 0, one = 1;
  int ifail = 0;
  KI_pttgli(&list, &at, &one, &tag, &ifail);
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "Gemkor ifail %d from KI_pttgli", ifail);
}

// The faces made by these features follow the faces they were made from, or are no faces of a
// solid's own: they cannot be moved on their own.
bool IsRefused(tag_t fref) {
  const tag_t feature = FREF_ask_feature_of_label(FREF_ask_face_label_of_fref(fref));
  if (feature == NULL_TAG) return false;
  const char* type = FREC_ask_name(feature);
  const bool component = UDF_is_component(feature);
  const tag_t master = UDF_ask_master(feature);
  const bool master_is_udf = UDF_is_udf(master);
  const std::shared_ptr<Kora::QF_feature_parms_base> parms = FEAT_ask_parms(feature);
  if (dynamic_cast<const Kora::BLEND_parms*>(parms.get()) != nullptr ||
      dynamic_cast<const Kora::CHAMFER_parms*>(parms.get()) != nullptr ||
      dynamic_cast<const Kora::HOLLOW_parms*>(parms.get()) != nullptr) {
    return true;
  }
  if (std::strstr(type, "DATUM") != nullptr || std::strcmp(type, "TRIM_SHT") == 0 || std::strcmp(type, "SS") == 0) {
    return true;
  }
  return component || master_is_udf;
}

// Features whose history starts from a parametric feature lose their parameters first, so that the
// move is not undone when the history is replayed.
void RemoveParameters(const std::vector<tag_t>& references, Temporaries& temp) {
  temp.features = NewTagList();
  std::vector<tag_t> features;
  for (tag_t fref : references) {
    const tag_t feature = FREF_ask_feature_of_label(FREF_ask_face_label_of_fref(fref));
    if (feature == NULL_TAG) continue;
    const tag_t master = FEAT_ask_initial_master(feature);
    if (std::strcmp(FREC_ask_name(master), "BREP") == 0) continue;
    if (std::find(features.begin(), features.end(), feature) != features.end()) continue;
    features.push_back(feature);
    Append(temp.features, static_cast<int>(feature));
  }
  if (!features.empty()) {
    auto* design = Kora::System::LibraryCallbackRegistrant::Find<Kora::ModlUtils::ILibUIDesignFeaturesInterface>(
        Kora::ModlUtils::LIBUIDESIGNFEATURES_INTERFACE_NAME);
    if (design == nullptr) {
      ERROR_raise(__FILE__, __LINE__, LIBBRAKKA_ERR_NOT_AVAILABLE, "The design-features library is not loaded");
    }
    for (tag_t feature : features) {
      int status = 0;
      design->RemoveParameters(feature, &status);
      if (status != 0) cmbail(&status);
    }
  }
  QW_ENTITY_delete(1, &temp.features);
  temp.features = 0;
}

// The kernel transform of the motion the user enters; 0 and the failure (reported) when none.
int AskMotion(int* transform) {
  int kind = 0;
  double value = 0.0, point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  dirdis(&kind, &value, point, direction);
  int code = 0;
  if (kind == kTranslation) {
    qxtmat(direction, &value, transform, &code);
  } else {
    const double angle = value * QX_MOVE_FACE_RADIANS_PER_DEGREE;
    double at[3];
    for (int i = 0; i < 3; ++i) at[i] = point[i] * qxsfac.model_to_kernel;
    KI_crerot(at, direction, &angle, transform, &code);
  }
  if (code != 0) {
    *transform = 0;
    qxerr(&code);
  }
  return code;
}

}  // namespace

void qx_move_face(const int* faces, int* status) {
  *status = 0;
  int word = 0;
  cmtemp(&word);
  Temporaries temp;
  int n_faces = 0;
  get_tag_array(faces, &temp.faces, &n_faces, status);
  if (*status != 0) return;

  temp.references = NewTagList();
  std::vector<tag_t> references;
  for (int i = 0; i < n_faces; ++i) {
    int n_frefs = 0;
    FREF_ask_frefs_of_face(temp.faces[i], &n_frefs, &temp.frefs);
    for (int j = 0; j < n_frefs; ++j) {
      const tag_t fref = temp.frefs[j];
      if (IsRefused(fref)) {
        *status = kRefused;
      } else if (std::find(references.begin(), references.end(), fref) == references.end()) {
        references.push_back(fref);
        Append(temp.references, static_cast<int>(fref));
      }
    }
    if (temp.frefs) SM_free(temp.frefs);
    temp.frefs = nullptr;
  }
  if (*status == kRefused) {
    cmtemp(&word);
    *status = kRefused;
    return;
  }

  RemoveParameters(references, temp);
  *status = AskMotion(&temp.transform);
  if (*status != 0) return;
  *status = ui_move_brep_faces(temp.references, temp.transform);
  if (*status != 0) cmerr(status);
}
