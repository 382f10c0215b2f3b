// The shared call frame of the automation classes: starting a record, the end of arguments
// with the class's toggle test, the conversion of caught exceptions, registration at load,
// builder initialisation and the frame of autotest printing.
#include <ja_frame.h>
#include <kora/error.h>
#include <kora/jax_builder.h>
#include <kora/om.h>

#include <cctype>

namespace Kora::Automation {

bool BeginClassInitialisation(Binding& binding) {
  if (binding.initialised) return false;
  binding.initialised = true;
  return true;
}

std::string JavaScriptAccessorName(int method_type, const char* property) {
  const std::string name = property != nullptr ? property : "";
  const std::string prefix = method_type == 2 ? "Set" : "Get";
  std::string javascript = name;
  for (size_t i = 1; i < javascript.size(); ++i) {
    javascript[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(javascript[i])));
  }
  if (!javascript.empty()) {
    javascript[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(javascript[0])));
  }
  return javascript == name ? std::string() : prefix + javascript;
}

Member Method(const char* name, std::initializer_list<Operand> operands, const char* javascript) {
  Member member;
  member.method_type = 0;
  member.name = name != nullptr ? name : "";
  member.javascript = javascript != nullptr ? javascript : "";
  member.operands = operands;
  return member;
}

namespace {

// A property accessor: method type 1 reads, 2 writes; its one operand is the value.
Member Accessor(int method_type, const char* property, Operand value) {
  Member member;
  member.method_type = method_type;
  member.name = property != nullptr ? property : "";
  member.javascript = JavaScriptAccessorName(method_type, property);
  member.operands = {value};
  return member;
}

}  // namespace

Member Getter(const char* property, Operand result) { return Accessor(1, property, result); }

Member Setter(const char* property, Operand argument) { return Accessor(2, property, argument); }

Member DisposeMember(const char* name) {
  Member member = Method(name);
  member.destroys_object = true;
  return member;
}

Member WithMethodAttributes(Member member, int attributes) {
  member.method_attributes = attributes;
  return member;
}

Member WithoutJavaScriptName(Member member) {
  member.javascript.clear();
  return member;
}

Member WithJavaScriptNameAfterObject(Member member, const char* javascript) {
  member.javascript = javascript != nullptr ? javascript : "";
  member.javascript_after_object = true;
  return member;
}

namespace detail {

void StartRecord(Binding& binding, const Member& member, JAM_replay_fn_t replay) {
  if (member.method_type == 0) {
    JAM_start_call(binding.type, member.name.c_str(), replay);
  } else {
    JAM_start_property_call(binding.type, member.method_type, member.name.c_str(), replay);
  }
  if (member.method_attributes != 0) JAM_set_method_attributes(member.method_attributes);
  if (!member.javascript.empty() && !member.javascript_after_object) JAM_set_javascript_method(member.javascript.c_str());
}

void AfterObject(const Member& member) {
  if (!member.javascript.empty() && member.javascript_after_object) JAM_set_javascript_method(member.javascript.c_str());
}

void EndOfArguments(Binding& binding) {
  JAM_end_of_arguments();
  if (binding.toggle != nullptr) JAM_check_toggle_state(binding.toggle, binding.toggle_state);
}

void OperandMismatch(const Binding& binding, const Member& member, size_t index, const char* given) {
  ERROR_internal(__FILE__, __LINE__, "%s.%s: operand %zu does not take %s", binding.class_name, member.name.c_str(),
                 index, given);
}

}  // namespace detail

namespace {

// The caught exception as a host error: itself when it is one, else `converted` made from it.
Kora::Error::Exception* HostError(std::exception& caught, Kora::Error::Severe& converted) {
  if (auto* error = dynamic_cast<Kora::Error::Exception*>(&caught)) return error;
  converted = Kora::Error::Severe::Convert(caught);
  return &converted;
}

}  // namespace

// Handler kinds of the catch sites: a journalling wrapper's, and a print's or an implementation
// function's.
constexpr int kWrapperHandler = 2;
constexpr int kPlainHandler = 0;

int ConvertCaught(const Binding& binding, std::exception& caught, int line) {
  Kora::Error::Severe converted(0, "");
  Kora::Error::Exception* error = HostError(caught, converted);
  error->AddSourcePlace(binding.unit, line, kWrapperHandler);
  const int code = error->askCode();
  if (JAM_had_exception(code)) {
    // The record is ended with the code before the error goes on to the entry point's guard, so
    // that the journal holds no call left open.
    JAM_end_call(code);
    error->Rethrow();
  }
  if (code > JAM_GUARD_STATUS) error->Report();
  error->EndCatch(kWrapperHandler);
  return code;
}

int ConvertCaughtForPrint(const Binding& binding, std::exception& caught, int line) {
  Kora::Error::Severe converted(0, "");
  Kora::Error::Exception* error = HostError(caught, converted);
  error->AddSourcePlace(binding.unit, line, kPlainHandler);
  const int code = error->askCode();
  if (code > JAM_GUARD_STATUS) error->Report();
  error->EndCatch(kPlainHandler);
  return code;
}

BindingRegistration::BindingRegistration(const char* class_name, Kora::JAM::IJAInterface* journalled,
                                         Kora::JAM::IJAInterface* unjournalled,
                                         std::initializer_list<Kora::JAM::MemberReplay> members,
                                         JAM_class_fn_t initialise, JAM_class_fn_t destroy,
                                         const char* creator_class, const char* creator_method)
    : members_(members),
      class_initializer_(class_name, journalled, unjournalled, members_.data(), static_cast<int>(members_.size())),
      file_initializer_(class_name, initialise, destroy) {
  if (creator_class != nullptr && creator_method != nullptr) JAM_register_creator_method_name(creator_class, creator_method);
}

Kora::JAM::IJAInterface* InterfaceOf(const char* class_name, bool journalled) {
  Kora::JAM::IJAInterface* found = journalled ? Kora::JAM::ClassInitializer::GetJournalledInterface(class_name)
                                              : Kora::JAM::ClassInitializer::GetUnjournalledInterface(class_name);
  if (found == nullptr) {
    ERROR_internal(__FILE__, __LINE__, "No %s interface is registered for %s", journalled ? "journalled" : "unjournalled",
                   class_name != nullptr ? class_name : "");
  }
  return found;
}

void LogForUndo(Kora::OM::Object* object) {
  if (object != nullptr && object->NeedsUndoLog()) Kora::OM::OM__log(object);
}

void InitialiseBuilder(const Binding& binding, tag_t builder, bool defaults, int line,
                       const std::function<void(tag_t)>& set_defaults) {
  if (MACH__checking_level > 0) builder = OM_check_tag_class_(binding.unit, line, builder, Kora::OM::ObjectClassId);
  auto* object = dynamic_cast<Kora::JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(builder));
  if (object == nullptr) {
    ERROR_raise(binding.unit, line, Kora::JAX_ERR_NOT_BUILDER, "Tag %u names no builder of %s", builder,
                binding.class_name);
  }
  if (!defaults) defaults = object->needs_defaults();
  LogForUndo(object);
  object->SetInitialising(true);
  // The mark is cleared on every way out, so that a failing step leaves no builder marked.
  struct ClearMark {
    tag_t tag;
    ~ClearMark() {
      try {
        if (auto* live = dynamic_cast<Kora::JAX_BASE_BUILDER*>(TAG_ask_pointer_of_tag(tag))) live->SetInitialising(false);
      } catch (const Kora::Error::Exception& error) {
        error.Report();
      }
    }
  } clear{builder};
  JAM_traverse_builder_objects(binding.type, builder, defaults);
  if (defaults && set_defaults) {
    Kora::JAM::JournalPauser pauser;
    pauser.Pause();
    set_defaults(builder);
    pauser.ReleasePause();
  }
  LogForUndo(object);
}

void PrintTestData(const Binding& binding, const void* tag_address, const char* label, int flag,
                   const std::function<void(tag_t)>& print_properties) {
  const tag_t tag = tag_address != nullptr ? *static_cast<const tag_t*>(tag_address) : NULL_TAG;
  if (label != nullptr) JAM_test_print_tag_start(tag, label, flag);
  if (Kora::JAM::Autotest::APIPrintEnabled(binding.class_name)) {
    if (print_properties) print_properties(tag);
    if (Kora::JAM::Autotest::m_subobjectNesting == 1) JAM_test_print_subobjects_of_object(tag_address, label, 0);
    JAM_test_print_tag_of_class(tag, binding.superclass, nullptr, 0);
    if (binding.added_interface != nullptr) JAM_test_print_tag_of_class(tag, binding.added_interface, nullptr, 0);
  }
  JAM_test_print_call_custom_print_fn(tag_address, label, binding.class_name);
  if (label == nullptr) return;
  if (binding.object_kind == ObjectKind::Interface || binding.object_kind == ObjectKind::Implicit) {
    JAM_test_print_ptr_end();
  } else {
    JAM_test_print_tag_end();
  }
}

void PrintTransientTestData(const Binding& binding, const void* pointer_address, const char* label, int flag,
                            const std::function<void(const void*)>& print_getters) {
  const void* pointer = pointer_address != nullptr ? *static_cast<const void* const*>(pointer_address) : nullptr;
  if (label != nullptr) JAM_test_print_ptr_start(pointer, binding.short_name, label, flag);
  if (Kora::JAM::Autotest::APIPrintEnabled(binding.class_name) && print_getters) print_getters(pointer);
  JAM_test_print_call_custom_print_fn(pointer_address, label, binding.class_name);
  if (label != nullptr) JAM_test_print_ptr_end();
}

void PrintImplicitTestData(const Binding& binding, const char* label, int flag, const std::function<void()>& print_getters) {
  PrintTestData(binding, nullptr, label, flag, [&](tag_t) {
    if (print_getters) print_getters();
  });
}

std::string EnumValueText(JAM_type_enum_s* enumeration, const char* short_name, int value) {
  const char* member = enumeration != nullptr ? JAM_ask_enum_member_name(enumeration, value) : nullptr;
  if (member == nullptr) return {};
  return std::string(short_name != nullptr ? short_name : "") + "." + member;
}

void PrintMethod(const Binding& binding, const char* method, int line, const std::function<int()>& print_value) {
  JAM_test_print_method_start(method);
  try {
    const int status = print_value();
    if (status != 0) JAM_test_print_error(method, status);
  } catch (std::exception& caught) {
    JAM_test_print_error(method, ConvertCaughtForPrint(binding, caught, line));
  }
  JAM_test_print_method_end(method);
}

}  // namespace Kora::Automation
