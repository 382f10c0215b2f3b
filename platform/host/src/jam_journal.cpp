// Recording of automation calls into the journal, the pause of journalling, the entry guard of
// exported entry points and the registries of class interfaces and file initialisers.
#include "jam_internal.h"

#include <kora/error.h>
#include <kora/error_list.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/toggles.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace Kora::JAM::detail {

Runtime& State() {
  // Never destroyed: bindings tear their classes down from static destructors at exit.
  static Runtime* runtime = [] {
    auto* made = new Runtime;
    made->result_free["QVOpen.ErrorList"] = [](void* list) { ERROR_LIST_free(static_cast<ERROR_LIST_s*>(list)); };
    return made;
  }();
  return *runtime;
}

std::string MemberKey(int method_type, const std::string& name, const std::string& javascript) {
  const std::string form = javascript.empty() ? std::string() : "#" + javascript;
  switch (method_type) {
    case 1:
      return "get:" + name + form;
    case 2:
      return "set:" + name + form;
    default:
      return "call:" + name + form;
  }
}

}  // namespace Kora::JAM::detail

using Kora::JAM::JournalOperand;
using Kora::JAM::OperandKind;
using Kora::JAM::OperandRole;
using Kora::JAM::detail::OpenCall;
using Kora::JAM::detail::State;

namespace {

OpenCall& Open(const char* what) {
  auto& calls = State().open_calls;
  if (calls.empty()) ERROR_raise(__FILE__, __LINE__, JAM_ERR_NO_OPEN_CALL, "%s with no automation call open", what);
  return calls.back();
}

void StartCall(JAM_type_class_s* class_type, int method_type, const char* name, JAM_replay_fn_t replay) {
  auto& state = State();
  OpenCall call;
  call.record.class_name = class_type != nullptr ? class_type->description.name : "";
  call.record.method_type = method_type;
  call.record.method = name != nullptr ? name : "";
  call.record.replay = replay;
  call.journalled = state.open_calls.empty() && state.pause_depth == 0;
  state.open_calls.push_back(std::move(call));
}

JournalOperand& Add(OperandRole role, OperandKind kind, const char* name, const char* what) {
  OpenCall& call = Open(what);
  JournalOperand operand;
  operand.role = role;
  operand.kind = kind;
  operand.name = name != nullptr ? name : "";
  call.record.operands.push_back(std::move(operand));
  call.readers.emplace_back();
  return call.record.operands.back();
}

void AddReader(std::function<void(JournalOperand&)> reader) { State().open_calls.back().readers.back() = std::move(reader); }

std::string ClassName(const JAM_type_class_s* type) { return type != nullptr ? type->description.name : ""; }

std::string MemberOf(const JAM_type_enum_s* type, int value) {
  const char* member = JAM_ask_enum_member_name(type, value);
  return member != nullptr ? member : "";
}

// Notes the journal identifier of a tagged object that has one, with its context and part.
void NoteIdentity(JournalOperand& operand, tag_t object) {
  const auto* tagged =
      object != NULL_TAG ? dynamic_cast<const Kora::OM::TaggedObject*>(TAG_ask_pointer_of_tag(object)) : nullptr;
  if (tagged == nullptr) return;
  const Kora::UString sid = tagged->GetSid();
  const Kora::OM::SidContext context = tagged->ask_sid_context();
  if (sid.empty() || !PART_is_part(context.part)) return;
  operand.sid_part = PART_ask_name(context.part);
  operand.sid_context = context.name.str();
  operand.sid = sid.str();
}

void SetObject(JournalOperand& operand, const void* object, bool object_manager) {
  operand.pointer = object;
  // An object handed out at the place of one destroyed before is a new object.
  if (operand.role == OperandRole::Result || operand.role == OperandRole::Out) {
    operand.renewed = object != nullptr && State().disposed.erase(object) > 0;
  }
  operand.integer = 0;
  if (object_manager && object != nullptr) {
    operand.integer = TAG_ask_tag_of_pointer(static_cast<const Kora::OM::Object*>(object));
    NoteIdentity(operand, static_cast<tag_t>(operand.integer));
  }
  auto& templates = State().template_classes;
  if (auto it = templates.find(object); object != nullptr && it != templates.end()) operand.type = it->second;
}

// Ends the innermost open call: results are read when the status is 0, a journalled call
// becomes a record. Returns the record.
Kora::JAM::JournalRecord EndInnermost(int status, bool by_guard) {
  auto& state = State();
  OpenCall call = std::move(state.open_calls.back());
  state.open_calls.pop_back();
  call.record.ended = true;
  call.record.status = status;
  call.record.ended_by_guard = by_guard;
  // A dispose that failed left its object in place.
  if (status == 0 && !by_guard && call.destroyed != nullptr) {
    state.template_classes.erase(call.destroyed);
    state.disposed.insert(call.destroyed);
  }
  if (status == 0 && !by_guard) {
    for (size_t i = 0; i < call.readers.size(); ++i) {
      if (call.readers[i]) {
        call.readers[i](call.record.operands[i]);
        call.record.operands[i].has_value = true;
      }
    }
  }
  if (call.journalled) state.journal.push_back(call.record);
  return std::move(call.record);
}

}  // namespace

void JAM_start_call(JAM_type_class_s* class_type, const char* method, JAM_replay_fn_t replay) {
  StartCall(class_type, 0, method, replay);
}

void JAM_start_property_call(JAM_type_class_s* class_type, int method_type, const char* property,
                             JAM_replay_fn_t replay) {
  if (method_type != 1 && method_type != 2) {
    ERROR_internal(__FILE__, __LINE__, "Property call of %s with method type %d", property ? property : "", method_type);
  }
  StartCall(class_type, method_type, property, replay);
}

void JAM_set_method_attributes(JAM_method_attribute_t attributes) {
  Open("JAM_set_method_attributes").record.method_attributes = attributes;
}

void JAM_set_javascript_method(const char* name) {
  Kora::JAM::JournalRecord& record = Open("JAM_set_javascript_method").record;
  record.javascript = name != nullptr ? name : "";
  record.javascript_after_this = std::any_of(record.operands.begin(), record.operands.end(),
                                             [](const Kora::JAM::JournalOperand& o) { return o.role == Kora::JAM::OperandRole::This; });
}

void JAM_this(tag_t object) {
  JournalOperand& operand = Add(OperandRole::This, OperandKind::Tag, "this", "JAM_this");
  operand.integer = object;
  NoteIdentity(operand, object);
  operand.has_value = true;
}

void JAM_this_implicit() { Add(OperandRole::This, OperandKind::Implicit, "this", "JAM_this_implicit").has_value = true; }

void JAM_this_object(const Kora::OM::Object* object) {
  JournalOperand& operand = Add(OperandRole::This, OperandKind::Object, "this", "JAM_this_ptr");
  SetObject(operand, object, true);
  operand.has_value = true;
}

void JAM_this_raw_ptr(const void* object) {
  JournalOperand& operand = Add(OperandRole::This, OperandKind::Object, "this", "JAM_this_ptr");
  SetObject(operand, object, false);
  operand.has_value = true;
}

void JAM_in_tag(JAM_type_class_s* class_type, const tag_t* value, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Tag, name, "JAM_in_tag");
  operand.type = ClassName(class_type);
  operand.integer = *value;
  NoteIdentity(operand, *value);
  operand.has_value = true;
}

void JAM_in_tag_array(JAM_type_class_s* class_type, int count, const tag_t* array, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::TagArray, name, "JAM_in_tag_array");
  operand.type = ClassName(class_type);
  operand.length = count;
  if (array != nullptr && count > 0) operand.tags.assign(array, array + count);
  operand.has_value = true;
}

void JAM_in_string(const char* text, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::String, name, "JAM_in_string");
  operand.null_text = text == nullptr;
  operand.text = text != nullptr ? text : "";
  operand.has_value = true;
}

void JAM_in_utf8_string(const char* text, const char* name) {
  JAM_in_string(text, name);
  State().open_calls.back().record.operands.back().attribute = 1;
}

void JAM_in_enum_value(JAM_type_enum_s* enum_type, const int* value, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Enum, name, "JAM_in_enum");
  operand.type = enum_type != nullptr ? enum_type->description.name : "";
  operand.integer = *value;
  operand.member = MemberOf(enum_type, *value);
  operand.has_value = true;
}

void JAM_in_double(const double* value, const char* name, JAM_ParameterAttribute attribute) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Double, name, "JAM_in_double");
  operand.real = *value;
  operand.attribute = attribute;
  operand.has_value = true;
}

void JAM_in_logical(const bool* value, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Logical, name, "JAM_in_logical");
  operand.integer = *value ? 1 : 0;
  operand.has_value = true;
}

void JAM_in_int(const int* value, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Int, name, "JAM_in_int");
  operand.integer = *value;
  operand.has_value = true;
}

void JAM_in_object(JAM_type_class_s* class_type, const Kora::OM::Object* object, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Object, name, "JAM_in_object");
  operand.type = ClassName(class_type);
  SetObject(operand, object, true);
  operand.has_value = true;
}

void JAM_in_string_array(int count, const char* const* array, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::StringArray, name, "JAM_in_string_array");
  operand.length = count;
  for (int i = 0; array != nullptr && i < count; ++i) operand.texts.emplace_back(array[i] != nullptr ? array[i] : "");
  operand.has_value = true;
}

void JAM_in_utf8_string_array(int count, const char* const* array, const char* name) {
  JAM_in_string_array(count, array, name);
  State().open_calls.back().record.operands.back().attribute = 1;
}

void JAM_in_enum_array_values(JAM_type_enum_s* enum_type, int count, const int* array, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::EnumArray, name, "JAM_in_enum_array");
  operand.type = enum_type != nullptr ? enum_type->description.name : "";
  operand.length = count;
  if (array != nullptr && count > 0) operand.values.assign(array, array + count);
  operand.has_value = true;
}

namespace {

// A structure's values: its described fields at their offsets, else `real_count` doubles in a row.
std::vector<double> StructFields(const JAM_type_struct_s* struct_type, const void* value, int real_count) {
  const bool described = struct_type != nullptr && struct_type->description.size > 0;
  const size_t count =
      described ? struct_type->description.fields.size() : static_cast<size_t>(real_count > 0 ? real_count : 0);
  std::vector<double> reals(count, 0.0);
  if (value == nullptr) return reals;
  const auto* bytes = static_cast<const unsigned char*>(value);
  for (size_t k = 0; k < count; ++k) {
    const size_t offset = described ? static_cast<size_t>(struct_type->description.fields[k].second) : k * sizeof(double);
    std::memcpy(&reals[k], bytes + offset, sizeof(double));
  }
  return reals;
}

}  // namespace

void JAM_in_struct(JAM_type_struct_s* struct_type, const void* value, int real_count, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::Struct, name, "JAM_in_struct");
  operand.type = struct_type != nullptr ? struct_type->description.name : "";
  operand.reals = StructFields(struct_type, value, real_count);
  operand.has_value = true;
}

void JAM_result_tag(JAM_type_class_s* class_type, tag_t* result, const char* name) {
  Add(OperandRole::Result, OperandKind::Tag, name, "JAM_result_tag").type = ClassName(class_type);
  AddReader([result](JournalOperand& operand) { operand.integer = *result; });
}

void JAM_result_string(char** result, const char* name) {
  Add(OperandRole::Result, OperandKind::String, name, "JAM_result_string");
  AddReader([result](JournalOperand& operand) {
    operand.null_text = *result == nullptr;
    operand.text = *result != nullptr ? *result : "";
  });
}

void JAM_result_utf8_string(char** result, const char* name) {
  JAM_result_string(result, name);
  State().open_calls.back().record.operands.back().attribute = 1;
}

void JAM_result_enum_value(JAM_type_enum_s* enum_type, std::function<int()> reader, const char* name) {
  Add(OperandRole::Result, OperandKind::Enum, name, "JAM_result_enum").type =
      enum_type != nullptr ? enum_type->description.name : "";
  AddReader([reader = std::move(reader), enum_type](JournalOperand& operand) {
    operand.integer = reader();
    operand.member = MemberOf(enum_type, static_cast<int>(operand.integer));
  });
}

void JAM_result_double(double* result, const char* name) {
  Add(OperandRole::Result, OperandKind::Double, name, "JAM_result_double");
  AddReader([result](JournalOperand& operand) { operand.real = *result; });
}

void JAM_result_logical(bool* result, const char* name) {
  Add(OperandRole::Result, OperandKind::Logical, name, "JAM_result_logical");
  AddReader([result](JournalOperand& operand) { operand.integer = *result ? 1 : 0; });
}

void JAM_result_int(int* result, const char* name) {
  Add(OperandRole::Result, OperandKind::Int, name, "JAM_result_int");
  AddReader([result](JournalOperand& operand) { operand.integer = *result; });
}

void JAM_result_tag_array(JAM_type_class_s* class_type, int* count, tag_t** array, const char* name,
                          JAM_ParameterAttribute attribute) {
  JournalOperand& added = Add(OperandRole::Result, OperandKind::TagArray, name, "JAM_result_tag_array");
  added.type = ClassName(class_type);
  added.attribute = attribute;
  AddReader([count, array](JournalOperand& operand) {
    operand.length = *count;
    operand.tags.clear();
    if (*array != nullptr && *count > 0) operand.tags.assign(*array, *array + *count);
  });
}

void JAM_result_object(JAM_type_class_s* class_type, std::function<const void*()> reader, bool object_manager,
                       const char* name) {
  Add(OperandRole::Result, OperandKind::Object, name, "JAM_result_ptr").type = ClassName(class_type);
  AddReader([reader = std::move(reader), object_manager](JournalOperand& operand) {
    SetObject(operand, reader(), object_manager);
  });
}

void JAM_result_utf8_string_array(int* count, char*** array, const char* name) {
  Add(OperandRole::Result, OperandKind::StringArray, name, "JAM_result_utf8_string_array").attribute = 1;
  AddReader([count, array](JournalOperand& operand) {
    operand.length = *count;
    operand.texts.clear();
    for (int i = 0; *array != nullptr && i < *count; ++i) {
      operand.texts.emplace_back((*array)[i] != nullptr ? (*array)[i] : "");
    }
  });
}

namespace {
// An array of enumeration values read when the record closes, as a result or an output.
void AddEnumArrayRead(OperandRole role, const char* call, JAM_type_enum_s* enum_type, int* count,
                      std::function<const int*()> reader, const char* name) {
  Add(role, OperandKind::EnumArray, name, call).type = enum_type != nullptr ? enum_type->description.name : "";
  AddReader([count, reader = std::move(reader)](JournalOperand& operand) {
    operand.length = *count;
    operand.values.clear();
    const int* values = reader();
    if (values != nullptr && *count > 0) operand.values.assign(values, values + *count);
  });
}
}  // namespace

void JAM_result_enum_array_values(JAM_type_enum_s* enum_type, int* count, std::function<const int*()> reader,
                                  const char* name) {
  AddEnumArrayRead(OperandRole::Result, "JAM_result_enum_array", enum_type, count, std::move(reader), name);
}

void JAM_out_enum_array_values(JAM_type_enum_s* enum_type, int* count, std::function<const int*()> reader,
                               const char* name) {
  AddEnumArrayRead(OperandRole::Out, "JAM_out_enum_array", enum_type, count, std::move(reader), name);
}

void JAM_result_struct(JAM_type_struct_s* struct_type, const void* result, int real_count, const char* name) {
  Add(OperandRole::Result, OperandKind::Struct, name, "JAM_result_struct").type =
      struct_type != nullptr ? struct_type->description.name : "";
  AddReader([struct_type, result, real_count](JournalOperand& operand) {
    operand.reals = StructFields(struct_type, result, real_count);
  });
}

void JAM_out_struct(JAM_type_struct_s* struct_type, const void* value, int real_count, const char* name) {
  Add(OperandRole::Out, OperandKind::Struct, name, "JAM_out_struct").type =
      struct_type != nullptr ? struct_type->description.name : "";
  AddReader([struct_type, value, real_count](JournalOperand& operand) {
    operand.reals = StructFields(struct_type, value, real_count);
  });
}

void JAM_out_double(double* value, const char* name) {
  Add(OperandRole::Out, OperandKind::Double, name, "JAM_out_double");
  AddReader([value](JournalOperand& operand) { operand.real = *value; });
}

void JAM_out_logical(bool* value, const char* name) {
  Add(OperandRole::Out, OperandKind::Logical, name, "JAM_out_logical");
  AddReader([value](JournalOperand& operand) { operand.integer = *value ? 1 : 0; });
}

namespace {
// An array of objects read when the record closes, as a result or an output.
void AddObjectArrayRead(OperandRole role, const char* call, JAM_type_class_s* class_type, int* count,
                        std::function<const void* const*()> reader, bool object_manager, const char* name) {
  Add(role, OperandKind::ObjectArray, name, call).type = ClassName(class_type);
  AddReader([count, reader = std::move(reader), object_manager](JournalOperand& operand) {
    operand.length = *count;
    operand.tags.clear();
    operand.pointers.clear();
    const void* const* objects = reader();
    for (int i = 0; objects != nullptr && i < *count; ++i) {
      JournalOperand element;
      element.role = operand.role;
      SetObject(element, objects[i], object_manager);
      operand.tags.push_back(static_cast<tag_t>(element.integer));
      operand.pointers.push_back(objects[i]);
    }
  });
}
}  // namespace

void JAM_out_object_array(JAM_type_class_s* class_type, int* count, std::function<const void* const*()> reader,
                          bool object_manager, const char* name) {
  AddObjectArrayRead(OperandRole::Out, "JAM_out_ptr_array", class_type, count, std::move(reader), object_manager, name);
}

void JAM_result_object_array(JAM_type_class_s* class_type, int* count, std::function<const void* const*()> reader,
                             bool object_manager, const char* name) {
  AddObjectArrayRead(OperandRole::Result, "JAM_result_ptr_array", class_type, count, std::move(reader), object_manager,
                     name);
}

namespace {

// The call the id class's creator gives for a value ("" when the class has none).
std::string IdClassCall(const JAM_type_class_s* class_type, int value) {
  const Kora::JAM::IdClassObjectCreator* creator = class_type != nullptr ? class_type->description.id_creator : nullptr;
  if (creator == nullptr) return std::string();
  char* args = creator->GetCreatorMethodArgs(value);
  std::string text = std::to_string(creator->GetCreatorOwningObject()) + " " + creator->GetCreatorClassName() + "." +
                     creator->GetCreatorMethod() + "(" + (args != nullptr ? args : "") + ")";
  SM_free(args);
  return text;
}

}  // namespace

void JAM_in_idclass(JAM_type_class_s* class_type, const int* value, const char* name) {
  JournalOperand& operand = Add(OperandRole::In, OperandKind::IdClass, name, "JAM_in_idclass");
  operand.type = ClassName(class_type);
  operand.integer = *value;
  operand.text = IdClassCall(class_type, *value);
  operand.has_value = true;
}

void JAM_this_idclass(JAM_type_class_s* class_type, int value) {
  JournalOperand& operand = Add(OperandRole::This, OperandKind::IdClass, "this", "JAM_this_idclass");
  operand.type = ClassName(class_type);
  operand.integer = value;
  operand.text = IdClassCall(class_type, value);
  operand.has_value = true;
}

void JAM_result_idclass(JAM_type_class_s* class_type, int* result, const char* name) {
  Add(OperandRole::Result, OperandKind::IdClass, name, "JAM_result_idclass").type = ClassName(class_type);
  AddReader([class_type, result](JournalOperand& operand) {
    operand.integer = *result;
    operand.text = IdClassCall(class_type, *result);
  });
}

void JAM_out_tag_array(JAM_type_class_s* class_type, int* count, tag_t** array, const char* name,
                       JAM_ParameterAttribute attribute) {
  JournalOperand& added = Add(OperandRole::Out, OperandKind::TagArray, name, "JAM_out_tag_array");
  added.type = ClassName(class_type);
  added.attribute = attribute;
  AddReader([count, array](JournalOperand& operand) {
    operand.length = *count;
    operand.tags.clear();
    if (*array != nullptr && *count > 0) operand.tags.assign(*array, *array + *count);
  });
}

void JAM_destroy_ptr(const void* object) {
  OpenCall& call = Open("JAM_destroy_ptr");
  call.record.destroys_this = true;
  call.destroyed = object;
}

void JAM_new_ptr(const void* object) { State().disposed.erase(object); }

bool JAM_is_disposed_ptr(const void* object) {
  auto& disposed = State().disposed;
  if (object == nullptr || disposed.count(object) == 0) return false;
  if (OM_is_valid_pointer(object)) {
    disposed.erase(object);  // an object-manager object was made there since
    return false;
  }
  return true;
}

void JAM_register_result_free_fn(const char* class_name, JAM_result_free_fn_t free_fn) {
  if (class_name == nullptr || *class_name == '\0') return;
  const std::string name = class_name;
  if (free_fn == nullptr) {
    State().result_free.erase(name);
  } else {
    State().result_free[name] = free_fn;
  }
}

int JAM_run_disposer_fn(const std::function<int()>& dispose, const void* object) {
  if (JAM_is_disposed_ptr(object)) return JAM_ERR_DISPOSED;
  return dispose();
}

// The replay is learnt here, once the JavaScript name that tells an overload apart is known.
void JAM_end_of_arguments() {
  Kora::JAM::JournalRecord& record = Open("JAM_end_of_arguments").record;
  record.arguments_ended = true;
  if (record.replay != nullptr && !record.class_name.empty()) {
    State().replays[record.class_name][Kora::JAM::detail::MemberKey(record.method_type, record.method,
                                                                    record.javascript)] = record.replay;
  }
}

bool JAM_had_exception(int code) {
  return State().rethrow_all || code == ERROR_CODE_INTERNAL || code == ERROR_CODE_ASSERTION ||
         ERROR_is_out_of_memory_code(code);
}

void JAM_set_rethrow_all(bool on) { State().rethrow_all = on; }

void JAM_end_call(int status) {
  Open("JAM_end_call");
  const Kora::JAM::JournalRecord record = EndInnermost(status, false);
  if (status == 0) Kora::JAM::detail::InitialiseCreatedBuilders(record);
}

void JAM_check_toggle_state(const char* toggle, const char* state) {
  const Kora::UString actual = Kora::Toggles::FeatureToggleManager::GetInstance().AskState(toggle);
  if (actual.str() != (state != nullptr ? state : "")) {
    ERROR_raise(__FILE__, __LINE__, JAM_ERR_TOGGLE_STATE, "The feature toggle %s is %s, not %s", toggle ? toggle : "",
                actual.utf8_str(), state ? state : "");
  }
}

void JAM_AssociateTemplateTypeClass(const void* object, JAM_type_class_s* template_class) {
  if (object == nullptr || template_class == nullptr) return;
  auto& state = State();
  state.template_classes[object] = template_class->description.name;
  if (state.open_calls.empty()) return;
  // The result already read (a nested reader runs at the end) takes the class then.
  for (auto& operand : state.open_calls.back().record.operands) {
    if (operand.kind == OperandKind::Object && operand.pointer == object) operand.type = template_class->description.name;
  }
}

void JAM_print_find_object(const char* identifier) {
  Open("JAM_print_find_object").record.find_object = identifier != nullptr ? identifier : "";
}

// ---- Entry guard --------------------------------------------------------------------------------

namespace {

struct GuardEntry {
  sigjmp_buf jump;
  size_t open_depth = 0;
  volatile sig_atomic_t signal = 0;
};

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct GuardStack {
  std::vector<std::unique_ptr<GuardEntry>> frames;
  struct sigaction saved[sizeof kFaultSignals / sizeof kFaultSignals[0]];
  int entries = 0;
};

GuardStack& Guards() {
  static GuardStack* guards = new GuardStack;
  return *guards;
}

void RestoreHandlers() {
  auto& guards = Guards();
  for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
    sigaction(kFaultSignals[i], &guards.saved[i], nullptr);
  }
}

void OnFault(int signal) {
  auto& guards = Guards();
  if (guards.frames.empty()) {
    RestoreHandlers();
    raise(signal);
    return;
  }
  GuardEntry& frame = *guards.frames.back();
  frame.signal = signal;
  siglongjmp(frame.jump, 1);
}

// Ends, marked as ended by the guard, the calls the guarded call left open.
void CloseCallsAbove(size_t depth) {
  auto& state = State();
  while (state.open_calls.size() > depth) EndInnermost(JAM_GUARD_STATUS, true);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "segmentation fault";
    case SIGBUS:
      return "bus error";
    case SIGFPE:
      return "floating-point trap";
    case SIGILL:
      return "illegal instruction";
    default:
      return "signal";
  }
}

}  // namespace

namespace Kora::JAM::detail {

GuardFrame::GuardFrame() {
  auto& guards = Guards();
  if (guards.frames.empty()) {
    struct sigaction action {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
      sigaction(kFaultSignals[i], &action, &guards.saved[i]);
    }
  }
  auto entry = std::make_unique<GuardEntry>();
  entry->open_depth = State().open_calls.size();
  guards.frames.push_back(std::move(entry));
}

GuardFrame::~GuardFrame() {
  auto& guards = Guards();
  guards.frames.pop_back();
  if (guards.frames.empty()) RestoreHandlers();
}

sigjmp_buf* GuardFrame::JumpBuffer() { return &Guards().frames.back()->jump; }

bool GuardFrame::TakeFault() {
  GuardEntry& frame = *Guards().frames.back();
  const int signal = frame.signal;
  JAM_exception_info_s info;
  info.signal = signal;
  info.text = SignalName(signal);
  if (JAM_wnt_exception(JAM_EXCEPTION_FAULT_BASE + static_cast<unsigned>(signal), &info) != 0) return true;
  // Not taken: the fault goes on as if no guard had been there.
  RestoreHandlers();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
  return false;
}

bool GuardFrame::TakeException(std::exception_ptr exception) {
  JAM_exception_info_s info;
  info.exception = exception;
  std::string text;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    text = error.what();
  } catch (...) {
    text = "an exception of unknown type";
  }
  info.text = text.c_str();
  return JAM_wnt_exception(JAM_EXCEPTION_CPP, &info) != 0;
}

}  // namespace Kora::JAM::detail

void JAM_wnt_on_enter_function() { ++Guards().entries; }

int JAM_wnt_exception(unsigned code, const JAM_exception_info_s* info) {
  auto& guards = Guards();
  const size_t depth = guards.frames.empty() ? 0 : guards.frames.back()->open_depth;
  const bool take = State().guard_takes;
  ERROR_lprintf("JAM: automation call left by exception %u (%s); %s\n", code,
                info != nullptr && info->text != nullptr ? info->text : "", take ? "taken by the guard" : "passed on");
  CloseCallsAbove(depth);
  return take ? 1 : 0;
}

void JAM_set_guard_takes_exceptions(bool take) { State().guard_takes = take; }

// ---- Pause ---------------------------------------------------------------------------------------

namespace Kora::JAM {

JournalPauser::~JournalPauser() {
  if (paused_) ReleasePause();
}

void JournalPauser::Pause() {
  if (paused_) return;
  paused_ = true;
  ++detail::State().pause_depth;
}

void JournalPauser::ReleasePause() {
  if (!paused_) return;
  paused_ = false;
  --detail::State().pause_depth;
}

bool JournalPauser::IsJournalPaused() { return detail::State().pause_depth > 0; }

// ---- Registries ----------------------------------------------------------------------------------

namespace detail {

void NoteRegistration(const std::string& line) {
  auto& state = State();
  state.registry_log.push_back(line);
  if (state.registry_echo) std::fprintf(stderr, "jam registry: %s\n", line.c_str());
}

}  // namespace detail

const std::vector<std::string>& Registry::Log() { return detail::State().registry_log; }

void Registry::EchoToStandardError(bool on) { detail::State().registry_echo = on; }

ClassInitializer::ClassInitializer(const char* class_name, IJAInterface* journalled, IJAInterface* unjournalled,
                                   const MemberReplay* members, int member_count)
    : name_(class_name != nullptr ? class_name : "") {
  detail::NoteRegistration("class_initializer " + name_);
  auto& state = detail::State();
  auto& entry = state.interfaces[name_];
  entry.journalled = journalled;
  entry.unjournalled = unjournalled;
  ++entry.registrations;
  for (int i = 0; i < member_count; ++i) {
    const char* javascript = members[i].javascript != nullptr ? members[i].javascript : "";
    state.replays[name_][detail::MemberKey(members[i].method_type, members[i].name, javascript)] = members[i].replay;
  }
}

ClassInitializer::~ClassInitializer() {
  detail::NoteRegistration("~class_initializer " + name_);
  auto& interfaces = detail::State().interfaces;
  auto it = interfaces.find(name_);
  if (it != interfaces.end() && --it->second.registrations <= 0) interfaces.erase(it);
}

IJAInterface* ClassInitializer::GetJournalledInterface(const char* class_name) {
  auto& interfaces = detail::State().interfaces;
  auto it = interfaces.find(class_name != nullptr ? class_name : "");
  return it != interfaces.end() ? it->second.journalled : nullptr;
}

IJAInterface* ClassInitializer::GetUnjournalledInterface(const char* class_name) {
  auto& interfaces = detail::State().interfaces;
  auto it = interfaces.find(class_name != nullptr ? class_name : "");
  return it != interfaces.end() ? it->second.unjournalled : nullptr;
}

FileInitializer::FileInitializer(const char* class_name, JAM_class_fn_t initialise, JAM_class_fn_t destroy)
    : name_(class_name != nullptr ? class_name : ""), initialise_(initialise), destroy_(destroy) {
  detail::NoteRegistration("file_initializer " + name_);
  detail::State().file_initializers[name_].push_back(this);
}

FileInitializer::~FileInitializer() {
  detail::NoteRegistration("~file_initializer " + name_);
  auto& list = detail::State().file_initializers[name_];
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  const ClassDescription* described = Types::FindClass(name_.c_str());
  if (destroy_ != nullptr && described != nullptr && described->defined) destroy_();
}

void FileInitializer::Initialize(const char* class_name) {
  const std::string name = class_name != nullptr ? class_name : "";
  detail::NoteDescription("initialize " + name);
  auto& registered = detail::State().file_initializers;
  auto it = registered.find(name);
  if (it == registered.end()) return;
  const std::vector<FileInitializer*> initializers = it->second;
  for (FileInitializer* initializer : initializers) {
    if (initializer->initialise_ != nullptr) initializer->initialise_();
  }
}

bool FileInitializer::IsRegistered(const char* class_name) {
  auto& registered = detail::State().file_initializers;
  auto it = registered.find(class_name != nullptr ? class_name : "");
  return it != registered.end() && !it->second.empty();
}

// ---- Journal access ------------------------------------------------------------------------------

const std::vector<JournalRecord>& Journal::Records() { return detail::State().journal; }

void Journal::Clear() { detail::State().journal.clear(); }

int Journal::OpenCallDepth() { return static_cast<int>(detail::State().open_calls.size()); }

}  // namespace Kora::JAM
