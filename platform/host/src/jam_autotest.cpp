// Autotest printing: the print calls of the classes' print functions, written as indented
// lines into an in-memory output.
#include "jam_internal.h"

#include <kora/error.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstdio>

namespace Kora::JAM {

int Autotest::m_subobjectNesting = 0;
int Autotest::m_objectDetails = 0;

bool Autotest::APIPrintEnabled(const char* class_name) {
  auto& state = detail::State();
  if (state.print_all) return true;
  const std::string name = class_name != nullptr ? class_name : "";
  return std::find(state.print_classes.begin(), state.print_classes.end(), name) != state.print_classes.end();
}

void Autotest::EnableAPIPrint(const char* class_name) {
  auto& state = detail::State();
  if (class_name == nullptr) {
    state.print_all = true;
  } else {
    state.print_classes.emplace_back(class_name);
  }
}

void Autotest::DisableAPIPrint() {
  auto& state = detail::State();
  state.print_all = false;
  state.print_classes.clear();
}

const std::string& Autotest::Output() { return detail::State().autotest_output; }

void Autotest::ClearOutput() {
  detail::State().autotest_output.clear();
  detail::State().autotest_depth = 0;
}

namespace {

// The print function of a class, the class initialised first when it is not described yet (its
// initialisation registers the print function).
JAM_print_fn_t PrintFunctionOf(const std::string& class_name) {
  const ClassDescription* d = Types::FindClass(class_name.c_str());
  if (!class_name.empty() && (d == nullptr || !d->defined)) {
    FileInitializer::Initialize(class_name.c_str());
    d = Types::FindClass(class_name.c_str());
  }
  return d != nullptr ? d->print : nullptr;
}

}  // namespace

void Autotest::PrintObject(tag_t object, const char* label) {
  if (JAM_print_fn_t print = PrintFunctionOf(detail::AutomationClassOfObject(TAG_ask_pointer_of_tag(object)))) {
    print(&object, label, 0);
  }
}

void Autotest::PrintPointer(const void* object, const char* class_name, const char* label) {
  if (JAM_print_fn_t print = PrintFunctionOf(class_name != nullptr ? class_name : "")) print(&object, label, 0);
}

void Autotest::PrintTagged(tag_t object, const char* class_name, const char* label) {
  if (JAM_print_fn_t print = PrintFunctionOf(class_name != nullptr ? class_name : "")) print(&object, label, 0);
}

}  // namespace Kora::JAM

namespace Kora::JAM::detail {

void AutotestWrite(const std::string& line) {
  auto& state = State();
  state.autotest_output += std::string(static_cast<size_t>(std::max(0, state.autotest_depth)) * 2, ' ') + line + "\n";
}

Kora::OM::Object* ObjectOfTag(tag_t tag) { return OM_ask_object_of_tag(tag); }

void WrongClassForGetter(tag_t tag) {
  ERROR_raise(__FILE__, __LINE__, OM_ERR_WRONG_CLASS, "Tag %u names no object of the class the getter takes", tag);
}

namespace {

std::string Quoted(const char* text) { return text == nullptr ? "null" : "\"" + std::string(text) + "\""; }

std::string Real(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// A getter's status: the code it answers, or the code of what it raised. Anything it raises, a
// plain standard exception too, becomes a code as in a method print, so that one getter cannot
// abandon the whole print.
int GetterStatus(const std::function<int()>& get) {
  try {
    return get();
  } catch (const std::exception& caught) {
    const Kora::Error::Severe error = Kora::Error::Severe::Convert(caught);
    if (error.askCode() > JAM_GUARD_STATUS) error.Report();
    return error.askCode();
  }
}

// A property line; a getter that answers a code prints the code instead of a value.
template <class Value, class Format>
void PrintProperty(const char* name, const char* value_name, const std::function<int(Value*)>& getter, Format format) {
  Value value{};
  const int status = GetterStatus([&] { return getter(&value); });
  if (status != 0) {
    AutotestWrite(std::string(name) + " " + (value_name ? value_name : "") + " error " + std::to_string(status));
    return;
  }
  AutotestWrite(std::string(name) + " " + (value_name ? value_name : "") + " = " + format(value));
}

}  // namespace

void PrintStringProperty(const char* name, tag_t, const std::function<int(char**)>& getter, const char* value_name) {
  char* text = nullptr;
  const int status = GetterStatus([&] { return getter(&text); });
  if (status != 0) {
    AutotestWrite(std::string(name) + " " + (value_name ? value_name : "") + " error " + std::to_string(status));
  } else {
    AutotestWrite(std::string(name) + " " + (value_name ? value_name : "") + " = " + Quoted(text));
  }
  SM_free(text);
}

void PrintTextProperty(const char* name, tag_t tag, const std::function<int(TEXT_s*)>& getter, const char* value_name) {
  PrintStringProperty(
      name, tag,
      [&getter](char** out) {
        // Freed however the getter ends: it may fill the text and then raise.
        struct Owned {
          TEXT_s text;
          ~Owned() { TEXT_free(&text); }
        } owned;
        const int status = getter(&owned.text);
        *out = status == 0 && owned.text.str != nullptr ? SM_string_copy(owned.text.str) : nullptr;
        return status;
      },
      value_name);
}

void PrintObjectProperty(const char* name, tag_t, const std::function<int(tag_t*)>& getter, const char* value_name,
                         const char* class_name) {
  PrintProperty<tag_t>(name, value_name, getter, [class_name](tag_t value) {
    return std::string("object ") + (class_name ? class_name : "") + " " + std::to_string(value);
  });
}

void PrintEnumProperty(const char* name, tag_t, JAM_type_enum_s* enum_type, const std::function<int(int*)>& getter,
                       const char* value_name, const char* enum_short_name) {
  PrintProperty<int>(name, value_name, getter, [&](int value) {
    const char* member = JAM_ask_enum_member_name(enum_type, value);
    return std::string(enum_short_name ? enum_short_name : "") + "." +
           (member != nullptr ? member : "<invalid " + std::to_string(value) + ">");
  });
}

void PrintLogicalProperty(const char* name, tag_t, const std::function<int(bool*)>& getter, const char* value_name) {
  PrintProperty<bool>(name, value_name, getter, [](bool value) { return std::string(value ? "true" : "false"); });
}

void PrintDoubleProperty(const char* name, tag_t, const std::function<int(double*)>& getter, const char* value_name) {
  PrintProperty<double>(name, value_name, getter, [](double value) { return Real(value); });
}

void PrintIntProperty(const char* name, tag_t, const std::function<int(int*)>& getter, const char* value_name) {
  PrintProperty<int>(name, value_name, getter, [](int value) { return std::to_string(value); });
}

}  // namespace Kora::JAM::detail

using Kora::JAM::detail::AutotestWrite;
using Kora::JAM::detail::State;

void JAM_test_print_tag_start(tag_t tag, const char* label, int flag) {
  AutotestWrite("<tag " + std::to_string(tag) + " " + (label ? label : "") + " " + std::to_string(flag) + ">");
  ++State().autotest_depth;
}

void JAM_test_print_tag_end() {
  --State().autotest_depth;
  AutotestWrite("</tag>");
}

void JAM_test_print_ptr_start(const void*, const char* class_name, const char* label, int flag) {
  AutotestWrite(std::string("<ptr ") + (class_name ? class_name : "") + " " + (label ? label : "") + " " +
                std::to_string(flag) + ">");
  ++State().autotest_depth;
}

void JAM_test_print_ptr_end() {
  --State().autotest_depth;
  AutotestWrite("</ptr>");
}

void JAM_test_print_subobjects_of_object(const void* object_value, const char* label, int flag) {
  AutotestWrite(std::string("subobjects ") + (label ? label : "") + " " + std::to_string(flag));
  // The sub-objects a class declares with a pointer accessor, each printed by its own class.
  (void)object_value;
}

void JAM_test_print_tag_of_class(tag_t tag, const char* class_name, const char* label, int flag) {
  AutotestWrite(std::string("class ") + (class_name ? class_name : "") + " " + std::to_string(tag) + " " +
                (label ? label : "") + " " + std::to_string(flag));
}

void JAM_test_print_call_custom_print_fn(const void*, const char* label, const char* class_name) {
  AutotestWrite(std::string("custom ") + (class_name ? class_name : "") + " " + (label ? label : ""));
}

void JAM_test_print_method_start(const char* name) {
  AutotestWrite(std::string("<method ") + (name ? name : "") + ">");
  ++State().autotest_depth;
}

void JAM_test_print_method_end(const char* name) {
  --State().autotest_depth;
  AutotestWrite(std::string("</method ") + (name ? name : "") + ">");
}

void JAM_test_print_error(const char* name, int code) {
  AutotestWrite(std::string("error ") + (name ? name : "") + " " + std::to_string(code));
}

void JAM_test_print_param_object(tag_t tag, const char* name, const char* class_name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " object " + (class_name ? class_name : "") + " " +
                std::to_string(tag) + " " + std::to_string(print_type));
}

void JAM_test_print_param_ptr(const void* pointer, const char* name, const char* class_name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " ptr " + (class_name ? class_name : "") + " " +
                (pointer != nullptr ? "set" : "null") + " " + std::to_string(print_type));
}

void JAM_test_print_param_int(int value, const char* name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " = " + std::to_string(value) + " " +
                std::to_string(print_type));
}

void JAM_test_print_param_double(double value, const char* name, int print_type) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  AutotestWrite(std::string("param ") + (name ? name : "") + " = " + buffer + " " + std::to_string(print_type));
}

void JAM_test_print_param_logical(bool value, const char* name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " = " + (value ? "true" : "false") + " " +
                std::to_string(print_type));
}

void JAM_test_print_param_string(const char* value, const char* name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " = " +
                (value != nullptr ? "\"" + std::string(value) + "\"" : std::string("null")) + " " +
                std::to_string(print_type));
}

void JAM_test_print_param_enum(const char* member_text, const char* name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " = " + (member_text ? member_text : "") + " " +
                std::to_string(print_type));
}

void JAM_test_print_param_invalid_enum(int value, const char* name, int print_type) {
  AutotestWrite(std::string("param ") + (name ? name : "") + " = <invalid " + std::to_string(value) + "> " +
                std::to_string(print_type));
}

void JAM_test_print_struct_start(const char* struct_short_name, const char* name, int print_type) {
  AutotestWrite(std::string("<struct ") + (struct_short_name ? struct_short_name : "") + " " + (name ? name : "") +
                " " + std::to_string(print_type) + ">");
  ++State().autotest_depth;
}

void JAM_test_print_struct_end(const char* struct_short_name, int print_type) {
  --State().autotest_depth;
  AutotestWrite(std::string("</struct ") + (struct_short_name ? struct_short_name : "") + " " +
                std::to_string(print_type) + ">");
}

bool JAM_test_is_printing() {
  const auto& state = Kora::JAM::detail::State();
  return state.print_all || !state.print_classes.empty();
}

void JAM_test_print_param_string_array(int count, const char* const* values, const char* name, int print_type) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += values != nullptr && values[i] != nullptr ? "\"" + std::string(values[i]) + "\"" : std::string("null");
  }
  AutotestWrite(std::string("param ") + (name ? name : "") + " = " + text + "] " + std::to_string(print_type));
}
