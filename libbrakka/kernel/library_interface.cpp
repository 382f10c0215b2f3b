// The library-interface object, registered with the host at load under the run-time type name
// of its interface. Operations whose routines this build does not have yet raise a host error.
#include <kernel/library_interface.h>
#include <kora/context.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/evc.h>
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

void LibBrakkaImpl::MakeKernelCurve(const tag_t*, int*, int*) { RaiseNotAvailable("MakeKernelCurve", "qxcutc"); }

void LibBrakkaImpl::TranslateKernelCurve(const int*, const double*, const int*, void*, int*, tag_t*, double*, int*,
                                         int) {
  RaiseNotAvailable("TranslateKernelCurve", "qxtccu_new");
}

tag_t LibBrakkaImpl::CreateCurveFromKernelCurve(int) {
  RaiseNotAvailable("CreateCurveFromKernelCurve", "QX_create_curve_from_gemkor");
}

void LibBrakkaImpl::RegenerateObject(tag_t object) { DSS_REGEN_regen_object(object); }

void LibBrakkaImpl::CreateColouredPoint(tag_t, const double[3], const char*, tag_t*) {
  RaiseNotAvailable("CreateColouredPoint", "ES_create_point_in_part");
}

void LibBrakkaImpl::CreatePoint(tag_t, const double[3], tag_t*) {
  RaiseNotAvailable("CreatePoint", "ES_create_point_in_part");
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
