// Feature creation for the legacy routines: extrusions, revolutions and tubes of curves, each in
// its own undo mark so that a failure leaves the model as it was, their pointer-argument forms,
// and the entities of kernel lists added to the model after a cut.
#include <es_solid_create.h>
#include <gemkor/ki.h>
#include <kora/cm_qk_bodies.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/qk_board.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <qx_sweeps.h>
#include <qx_table.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The host's update gives each new feature body its solid entities through the library.
void MakeSolidOfFeatureBody(int kernel_body) {
  // The entity number that es7000 hands back is not used; the call is made for its effect on the
  // body.
  unsigned int entity = 0;
  es7000(&kernel_body, &entity);
}
// The constructor of the one global instance registers the callback while this file's static
// objects are initialized, so none of the routines below has to register it before a sweep.
struct ResultBodyRegistrar {
  ResultBodyRegistrar() { SWEEP_register_result_body_fn(MakeSolidOfFeatureBody); }
} g_result_body_registrar;

// The host curve tags of a legacy integer list.
std::vector<tag_t> ReadCurves(int list) {
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  // The kernel's code is shifted by 820000, so a failure of 5 is raised as 820005. CreateFeature
  // calls this function inside its try block, after the mark is set.
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "Curve list %d cannot be read", list);
  std::vector<int> values(count);
  const int position = 1;
  // An empty list skips the read. ifail then still holds the 0 from the count, so the result is an
  // empty vector and not an error.
  if (count > 0) KI_gtinli(&list, &position, &count, values.data(), &ifail);
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "Curve list %d cannot be read", list);
  return std::vector<tag_t>(values.begin(), values.end());
}

// Frees what the host's sweep handed back.
struct Features {
  // This array must come from the SM allocator, because the destructor releases it with SM_free.
  // CreateFeature keeps the object local to its try block, so the array is released on success, on
  // failure and when an exception unwinds.
  tag_t* tags = nullptr;
  int count = 0;
  ~Features() { SM_free(tags); }
};

// The feature creation shared by the three sweeps: `sweep` makes the features.
int CreateFeature(const char* mark_name, const std::function<std::vector<tag_t>()>& read_curves,
                  const std::function<int(const std::vector<tag_t>&, Features*)>& sweep, tag_t* body) {
  *body = NULL_TAG;
  int mark_status = 0;
  // A mark of 0 counts as no mark: both the undo and the later deletion are skipped for it.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, mark_name, &mark_status);
  // The previous setting is kept so that it can be put back once the sweep has ended, also after a
  // caught exception.
  const bool traceback = ERROR_set_traceback(true);
  int code = 0;
  // The body has to be cleared along with the model, since the loop below may already have written
  // it. If the first of two features gives a body and the second has no target, the first body's
  // tag would otherwise outlive the undo.
  auto undo = [&] {
    if (mark != 0) UNDO_QK_undo_to_mark(mark, mark_name);
    *body = NULL_TAG;
  };
  try {
    const std::vector<tag_t> curves = read_curves();
    Features made;
    code = sweep(curves, &made);
    // A missing array takes precedence over whatever code the sweep returned.
    if (!made.tags) code = QX_SWEEP_NO_FEATURE;
    if (made.count == 0 || code != 0) {
      undo();
    } else {
      for (int i = 0; i < made.count && code == 0; ++i) {
        // A tag that no longer leads to an object is passed over without failing the operation.
        if (TAG_ask_pointer_of_tag(made.tags[i]) == nullptr) continue;
        const int target = FREC_ask_top_target_of_frec(made.tags[i]);
        if (target == 0) {
          // A feature without a body to hand back: the model goes back to the mark as for any
          // other failure, so that no half-made feature stays behind.
          code = QX_SWEEP_ERR_NO_TARGET;
          undo();
          break;
        }
        unsigned int host = 0;
        // The target is a kernel tag and the caller wants the host's. Each pass overwrites *body,
        // so with several features the caller gets the body of the last one looked up.
        qxlook(&target, &host);
        *body = host;
      }
    }
  } catch (const std::exception& e) {
    // The conversion gives any standard exception a code that can be returned, so callers see a
    // status and not a throw.
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(e);
    severe.AddSourcePlace(__FILE__, __LINE__);
    undo();
    code = severe.askCode();
  }
  ERROR_set_traceback(traceback);
  // The mark goes only after a possible undo, which still needs it, and it goes on success too.
  if (mark != 0) UNDO_QK_delete_mark(mark, mark_name);
  return code;
}

// A braced {} cannot be an operand of the conditional operator, so the tube's case without curves
// takes its empty vector from here.
std::vector<tag_t> NoCurves() { return {}; }

}  // namespace

int qx_create_extruded(UI_FEATURE_SIGNS sign, const Kora::UString limits[2], const double direction[3],
                       const double further_vector[3], int curve_list, tag_t* body) {
  // The curves are read through a callback so that a bad list fails under the mark. Capturing by
  // reference holds because CreateFeature runs both callbacks before it returns.
  return CreateFeature(
      "Create Extruded Feature", [&] { return ReadCurves(curve_list); },
      [&](const std::vector<tag_t>& curves, Features* made) {
        // These strings must stay alive until the sweep returns, as the names array holds only
        // their addresses.
        const Kora::TemporaryNameString start(limits[0]), end(limits[1]);
        const Kora::TemporaryNameString* const names[2] = {&start, &end};
        const Kora::TemporaryNameString* const offsets[2] = {nullptr, nullptr};
        return SWEEP_PREQFUN_create_extrusion(curves.data(), static_cast<int>(curves.size()), nullptr, 0, 0, "0.0",
                                              names, offsets, direction, false, true, further_vector, sign, &made->tags,
                                              &made->count);
      },
      body);
}

int qx_create_extruded(UI_FEATURE_SIGNS sign, const char* const limits[2], const double direction[3],
                       const double further_vector[3], int curve_list, tag_t* body) {
  const Kora::UString strings[2] = {Kora::UString(limits[0]), Kora::UString(limits[1])};
  return qx_create_extruded(sign, strings, direction, further_vector, curve_list, body);
}

int qx_create_revolved(UI_FEATURE_SIGNS sign, const Kora::UString limits[2], const double point[3],
                       const double direction[3], int curve_list, tag_t* body) {
  return CreateFeature(
      "Create Revolved Feature", [&] { return ReadCurves(curve_list); },
      [&](const std::vector<tag_t>& curves, Features* made) {
        const Kora::TemporaryNameString start(limits[0]), end(limits[1]);
        const Kora::TemporaryNameString* const names[2] = {&start, &end};
        const Kora::TemporaryNameString* const offsets[2] = {nullptr, nullptr};
        return SWEEP_PREQFUN_create_revolution(curves.data(), static_cast<int>(curves.size()), nullptr, 0, 0, names,
                                               offsets, point, false, true, point, direction, sign, &made->tags,
                                               &made->count);
      },
      body);
}

int qx_create_tube(int n_curves, UI_FEATURE_SIGNS sign, const Kora::UString sizes[2], const tag_t* curves,
                   tag_t* body) {
  // The tube takes its curves as an array, not a kernel list. A null array or a negative count,
  // such as -2, gives an empty section.
  return CreateFeature(
      "Create Tube", [&] { return curves ? std::vector<tag_t>(curves, curves + std::max(0, n_curves)) : NoCurves(); },
      [&](const std::vector<tag_t>& section, Features* made) {
        const Kora::TemporaryNameString outer(sizes[0]), inner(sizes[1]);
        const Kora::TemporaryNameString* const names[2] = {&outer, &inner};
        const Kora::TemporaryNameString* const offsets[2] = {nullptr, nullptr};
        const tag_t* sections[1] = {section.data()};
        const int counts[1] = {static_cast<int>(section.size())};
        Kora::OM::Object** objects = nullptr;
        int n = 0;
        const int code = SWEEP_create_uf_sweeps(SWEEP_KIND_TUBE, 1, sections, counts, names, offsets, false, true, sign,
                                                0, &objects, &n);
        // This sweep returns object pointers, so they are turned into the tags CreateFeature
        // expects. Without objects the tags stay null and the result is QX_SWEEP_NO_FEATURE.
        if (objects) {
          made->tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::max(n, 1)));
          for (int i = 0; i < n; ++i) made->tags[i] = CM_ask_eid_of_object(objects[i]);
          made->count = n;
          // Only the array of pointers is released here; the objects themselves stay.
          SM_free(objects);
        }
        return code;
      },
      body);
}

void qx_extruded(const double* start, const double* end, const double direction[3], const double further_vector[3],
                 const int* curve_list, tag_t* body, int* status) {
  *status = 0;
  // The numbers are turned into text because the shared routine takes its limits as strings, start
  // first and end second.
  const Kora::UString limits[2] = {Kora::UString(EXP_format_value(*start)), Kora::UString(EXP_format_value(*end))};
  *status = qx_create_extruded(UI_FEATURE_SIGN_CREATE, limits, direction, further_vector, *curve_list, body);
}

void qx_revolved(const double* start, const double* end, const double point[3], const double direction[3],
                 const int* curve_list, tag_t* body, int* status) {
  *status = 0;
  const Kora::UString limits[2] = {Kora::UString(EXP_format_value(*start)), Kora::UString(EXP_format_value(*end))};
  *status = qx_create_revolved(UI_FEATURE_SIGN_CREATE, limits, point, direction, *curve_list, body);
}

void qx_tube(const int* n_curves, const tag_t* curves, const double* outer, const double* inner, tag_t* body,
             int* status) {
  *status = 0;
  // The order matters: the outer size is read from position 0 and the inner from position 1.
  const Kora::UString sizes[2] = {Kora::UString(EXP_format_value(*outer)), Kora::UString(EXP_format_value(*inner))};
  *status = qx_create_tube(*n_curves, UI_FEATURE_SIGN_CREATE, sizes, curves, body);
}

void qxcuts_add_lists_to_model(const int* /*unused*/, const int* first, const int* second, int* status) {
  *status = 0;
  update_qk_board(0);
  process_qk_board();
  // The second list is added before the first.
  for (const int* list : {second, first}) {
    int count = 0, ifail = 0;
    KI_colist(list, &count, &ifail);
    if (ifail != 0) {
      *status = ifail;
      return;
    }
    // An empty list is no failure; the other list still gets its turn.
    if (count == 0) continue;
    std::vector<int> entities(count);
    const int position = 1;
    KI_gttgli(list, &position, &count, entities.data(), &ifail);
    if (ifail != 0) {
      *status = ifail;
      return;
    }
    for (int entity : entities) {
      *status = ui_add_cmod_data(entity);
      // The first entity that fails ends the whole call with its status, so the closing update
      // runs only when both lists went through.
      if (*status != 0) return;
    }
  }
  UPDATE_do_update_no_message();
}
