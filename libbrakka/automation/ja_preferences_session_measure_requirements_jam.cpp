// The binding unit of "QVOpen.Preferences.SessionMeasureRequirements": how measurement
// requirements behave while a journal plays back.
#include <ja_binding.h>
#include <ja_preference_containers.h>
#include <ja_session_preferences.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

// Binds the measurement-requirement preferences to the automation runtime from one macro member
// list, which is expanded in turn as operation definitions, interface implementations, a replay
// table and entry points. The static registration hands over the initialise and destroy functions.
// Initialising fills g_binding.type and the enumeration handle, and only then registers the print
// function that uses them. The object is implicit, so the print function ignores its address
// argument.
constexpr const char* kClass = Kora::JAM::kSessionMeasureRequirementsClass;

// Null until the initialiser runs; the print code therefore passes the address of this pointer
// rather than its value.
JAM_type_enum_s* g_violation_action = nullptr;

// Declared ahead of its body because g_binding stores its address while the body itself uses
// g_binding.
void ja_preferences_session_measure_requirements_initialise_class();
void ja_preferences_session_measure_requirements_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_preferences_session_measure_requirements_jam",
                  .initialise = ja_preferences_session_measure_requirements_initialise_class,
                  .object_kind = ObjectKind::Implicit};

JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_DEFINITION, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)

void ja_preferences_session_measure_requirements_print(const void*, const char* label, int flag) {
  PrintImplicitTestData(g_binding, label, flag, [] {
    PrintValueMethod(g_binding, "GetUpdateFrameRate", __LINE__, JAX_SESSION_MEASURE_REQ_get_UpdateFrameRate,
                     "frame_rate");
    PrintEnumMethod(g_binding, "GetViolationAction", __LINE__, JAX_SESSION_MEASURE_REQ_get_ViolationAction,
                    &g_violation_action, "ActionOnViolation", "violation_action");
  });
}

void ja_preferences_session_measure_requirements_initialise_class() {
  // A false result leaves the enumeration handle, g_binding.type and the print registration as
  // they were.
  if (!BeginSessionPreferenceClass(g_binding)) return;
  g_violation_action = JAM_lookup_or_create_enum("QVOpen.Preferences.SessionMeasureRequirements.ActionOnViolation", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  AddEnumMembers(g_violation_action, {"HightlightMeasure", "StopPlayback"});
  JAM_test_register_print_fn(kClass, ja_preferences_session_measure_requirements_print);
}

using Kora::JAM::Preferences_SessionMeasureRequirements_Interface;
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(Preferences_SessionMeasureRequirements,
                                      Kora::JAM::kSessionMeasureRequirementsInterfaceCode,
                                      JA_SESSION_MEASURE_REQ_MEMBERS, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_REPLAY, SESSION_MEASURE_REQ,
                                                                   SESS_MEASURE_REQ)},
                                   ja_preferences_session_measure_requirements_initialise_class,
                                   ja_preferences_session_measure_requirements_destroy_class);

}  // namespace

// Stands outside the unnamed namespace, since a function defined inside it would have internal
// linkage and other units could not link to it.
JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_ENTRY, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
