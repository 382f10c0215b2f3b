// The library-interface object, registered with the host at load under the run-time type name
// of its interface. Operations whose routines this build does not have yet raise a host error.
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/curve_from_kernel.h>
#include <kernel/library_interface.h>
#include <kora/color_data.h>
#include <kora/context.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <kora/syss.h>

#include <typeinfo>

namespace Kora::System {

namespace {

[[noreturn]] void RaiseNotAvailable(const char* operation, const char* routine) {
  ERROR_raise(__FILE__, __LINE__, LIBBRAKKA_ERR_NOT_AVAILABLE, "%s: %s is not available in this build", operation,
              routine);
}

// The object has no data and is never destroyed (its destructor is trivial); the registrant
// goes at exit.
LibBrakkaImpl g_interface;
LibraryCallbackRegistrant g_registrant(typeid(ILibBrakka).name(), &g_interface);

}  // namespace

const char* LIBBRAKKA_interface_name() { return typeid(ILibBrakka).name(); }

void LibBrakkaImpl::MakeKernelCurve(const tag_t* curve, int* kernel_curve, int* ifail) {
  qxcutc(curve, kernel_curve, ifail);
}

// The interface's arguments by meaning: `sense` and `curve_type` are the converter's two options,
// the finishing step is asked for, and without `create_entity` the curve structure is handed out
// through `curve_struct` (a QF_CURVE_struct_s**) instead of an entity being made.
void LibBrakkaImpl::TranslateKernelCurve(const int* kernel_curve, const double* interval, const int* sense,
                                         void* curve_struct, int* curve_type, tag_t* curve, double* tolerance,
                                         int* ifail, int create_entity) {
  const int options[2] = {sense != nullptr ? *sense : 0, curve_type != nullptr ? *curve_type : 0};
  const int finish = 0;
  double range[2] = {interval[0], interval[1]};
  qxtccu_new(kernel_curve, tolerance, &finish, options, create_entity != 0 ? 0 : QXTCCU_MODE_STRUCTURE, range,
             static_cast<QF_CURVE_struct_s**>(curve_struct), curve, ifail);
}

tag_t LibBrakkaImpl::CreateCurveFromKernelCurve(int kernel_curve) { return QX_create_curve_from_gemkor(kernel_curve); }

void LibBrakkaImpl::RegenerateObject(tag_t object) { DSS_REGEN_regen_object(object); }

// A name no colour of the part answers leaves the point with the colour it was made with.
void LibBrakkaImpl::CreateColouredPoint(tag_t part, const double coordinates[3], const char* colour_name,
                                        tag_t* point) {
  ES_create_point_in_part(part, coordinates, point);
  const int colour = COLOR_ask_closest_color_in_part(part, colour_name);
  if (colour < 0) return;
  Kora::OM::Object* displayable = *point != NULL_TAG ? OM_ask_object_of_tag(*point) : nullptr;
  if (displayable != nullptr) RM_set_display_data(displayable, 0, 0, colour, 0);
}

void LibBrakkaImpl::CreatePoint(tag_t part, const double coordinates[3], tag_t* point) {
  ES_create_point_in_part(part, coordinates, point);
}

void LibBrakkaImpl::CreateLine(tag_t, const double[6], tag_t*) {
  RaiseNotAvailable("CreateLine", "ES_create_line_in_part");
}

tag_t LibBrakkaImpl::AskWorkPart() { return CONTEXT_ask_work_part(); }

void LibBrakkaImpl::InitOptimizeOption(OPCS_data*) {
  RaiseNotAvailable("InitOptimizeOption", "OPCS_init_optimize_option");
}

void LibBrakkaImpl::FixupDataForConnectedCurves(int*, tag_t*, int*, double*, double*, int*, int*, tag_t*, int*) {
  RaiseNotAvailable("FixupDataForConnectedCurves", "OPCS_fixup_data_for_cocvs");
}

void LibBrakkaImpl::PrintEvaluator(tag_t object) { EVC_print(object, SYSS_ask_syslog_stream(), 14, 3); }

}  // namespace Kora::System
