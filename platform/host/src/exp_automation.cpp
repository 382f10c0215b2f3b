// The host automation class "QVOpen.Expression" and its property owner ("RightHandSide",
// "Value").
#include "jam_host_binding.h"

#include <kora/error.h>
#include <kora/exp_automation.h>
#include <kora/property.h>
#include <kora/sm.h>
#include <kora/str.h>

#include <cstdio>

namespace Kora {

namespace {

constexpr int kNoExpression = EXP_ERR_NOT_EXPRESSION;

EXP_expression* Checked(EXP_expression* expression) {
  if (expression == nullptr) ERROR_raise(__FILE__, __LINE__, kNoExpression, "No expression given");
  return expression;
}

int JaxGetRhs(EXP_expression* expression, char** formula) {
  *formula = SM_string_copy(EXP_ask_formula(Checked(expression)->askTag()).utf8_str());
  return 0;
}
int JaxSetRhs(EXP_expression* expression, const char* formula) {
  EXP_set_formula(Checked(expression)->askTag(), formula != nullptr ? formula : "");
  return 0;
}
int JaxGetValue(EXP_expression* expression, double* value) {
  return EXP_kf_ask_value_of_exp(Checked(expression)->askTag(), value);
}
int JaxSetValue(EXP_expression* expression, double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  EXP_set_formula(Checked(expression)->askTag(), text);
  return 0;
}

void Describe(JAM::host::HostClass&) {}
JAM::host::HostClass g_class{"QVOpen.Expression", "QVOpen.QVObject", Describe};

void ReplayGetRhs(JAM::Call& call);
void ReplaySetRhs(JAM::Call& call);
void ReplayGetValue(JAM::Call& call);
void ReplaySetValue(JAM::Call& call);

int JournalledGetRhs(EXP_expression* expression, char** formula) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 1, "RightHandSide", ReplayGetRhs);
        JAM_set_javascript_method("GetRighthandside");
        JAM_this_ptr(expression);
        JAM_result_string(formula, "righthandside");
      },
      [&] { return JaxGetRhs(expression, formula); });
}
int JournalledSetRhs(EXP_expression* expression, const char* formula) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 2, "RightHandSide", ReplaySetRhs);
        JAM_set_javascript_method("SetRighthandside");
        JAM_this_ptr(expression);
        JAM_in_string(formula, "righthandside");
      },
      [&] { return JaxSetRhs(expression, formula); });
}
int JournalledGetValue(EXP_expression* expression, double* value) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 1, "Value", ReplayGetValue);
        JAM_this_ptr(expression);
        JAM_result_double(value, "value");
      },
      [&] { return JaxGetValue(expression, value); });
}
int JournalledSetValue(EXP_expression* expression, double value) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 2, "Value", ReplaySetValue);
        JAM_this_ptr(expression);
        JAM_in_double(&value, "value", 0);
      },
      [&] { return JaxSetValue(expression, value); });
}

void ReplayGetRhs(JAM::Call& call) {
  call.SetStatus(JournalledGetRhs(call.ThisPtr<EXP_expression>(), call.ResultCell<char*>(0)));
}
void ReplaySetRhs(JAM::Call& call) {
  call.SetStatus(JournalledSetRhs(call.ThisPtr<EXP_expression>(), call.GetString(0)));
}
void ReplayGetValue(JAM::Call& call) {
  call.SetStatus(JournalledGetValue(call.ThisPtr<EXP_expression>(), call.ResultCell<double>(0)));
}
void ReplaySetValue(JAM::Call& call) {
  call.SetStatus(JournalledSetValue(call.ThisPtr<EXP_expression>(), call.GetDouble(0)));
}

class Journalled : public Expression_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return EXPRESSION_INTERFACE_CODE; }
  int get_RightHandSide(EXP_expression* e, char** f) override { return JournalledGetRhs(e, f); }
  int set_RightHandSide(EXP_expression* e, const char* f) override { return JournalledSetRhs(e, f); }
  int get_Value(EXP_expression* e, double* v) override { return JournalledGetValue(e, v); }
  int set_Value(EXP_expression* e, double v) override { return JournalledSetValue(e, v); }
};
class Unjournalled : public Expression_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return EXPRESSION_INTERFACE_CODE; }
  int get_RightHandSide(EXP_expression* e, char** f) override { return JaxGetRhs(e, f); }
  int set_RightHandSide(EXP_expression* e, const char* f) override { return JaxSetRhs(e, f); }
  int get_Value(EXP_expression* e, double* v) override { return JaxGetValue(e, v); }
  int set_Value(EXP_expression* e, double v) override { return JaxSetValue(e, v); }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
const JAM::MemberReplay kMembers[] = {{1, "RightHandSide", ReplayGetRhs},
                                      {2, "RightHandSide", ReplaySetRhs},
                                      {1, "Value", ReplayGetValue},
                                      {2, "Value", ReplaySetValue}};
JAM::ClassInitializer g_class_initializer("QVOpen.Expression", &g_journalled, &g_unjournalled, kMembers, 4);
JAM::FileInitializer g_file_initializer(
    "QVOpen.Expression", [] { JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.Expression", "QVOpen.QVObject"); });

// Reads through the unjournalled interface, writes through the journalled one.
class ExpressionOwner : public JAM::TaggedObjectPropertyOwner {
 public:
  ExpressionOwner() { JAM::PropertyMapper::RegisterPropertyOwner("QVOpen.Expression", "QVOpen.TaggedObject", this); }
  void GetPropertyValues(void* object, Property::List& list) override {
    list.SetValue("RightHandSide", Make(object, true));
    list.SetValue("Value", Make(object, false));
    JAM::PropertyMapper::GetSuperclassOwner(this)->GetPropertyValues(object, list);
  }
  void SetPropertyValues(void* object, Property::List& list) override {
    if (Property::Value* value = list.GetProperty("RightHandSide")) SetPropertyValue(object, "RightHandSide", value);
    JAM::PropertyMapper::GetSuperclassOwner(this)->SetPropertyValues(object, list);
  }
  Property::Value* GetPropertyValue(void* object, const char* name) override {
    if (object == nullptr) ERROR_raise(__FILE__, __LINE__, 68, "null ptr");
    if (STR_compare_i(name, "RightHandSide") == 0 || STR_compare_i(name, "right_hand_side") == 0) {
      return Make(object, true);
    }
    if (STR_compare_i(name, "Value") == 0) return Make(object, false);
    return JAM::PropertyMapper::GetSuperclassOwner(this)->GetPropertyValue(object, name);
  }
  int SetPropertyValue(void* object, const char* name, Property::Value* value) override {
    auto* expression = Expression(object);
    int status = 0;
    if (STR_compare_i(name, "RightHandSide") == 0 || STR_compare_i(name, "right_hand_side") == 0) {
      status = g_journalled.set_RightHandSide(expression, value->GetString());
    } else if (STR_compare_i(name, "Value") == 0) {
      status = g_journalled.set_Value(expression, value->GetDouble());
    } else {
      return JAM::PropertyMapper::GetSuperclassOwner(this)->SetPropertyValue(object, name, value);
    }
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "prop err");
    return 0;
  }

 private:
  static EXP_expression* Expression(void* object) {
    return static_cast<EXP_expression*>(static_cast<OM::Object*>(object));
  }
  static Property::Value* Make(void* object, bool formula) {
    if (formula) {
      auto* value = new Property::String;
      if (object != nullptr) {
        char* text = nullptr;
        const int status = g_unjournalled.get_RightHandSide(Expression(object), &text);
        if (status != 0) {
          delete value;
          ERROR_raise(__FILE__, __LINE__, status, "prop err");
        }
        value->SetValue(text);
        SM_free(text);
      }
      return value;
    }
    auto* value = new Property::Double;
    if (object != nullptr) {
      double number = 0.0;
      const int status = g_unjournalled.get_Value(Expression(object), &number);
      if (status != 0) {
        delete value;
        ERROR_raise(__FILE__, __LINE__, status, "prop err");
      }
      value->SetValue(number);
    }
    return value;
  }
};
ExpressionOwner g_owner;

}  // namespace

}  // namespace Kora

extern "C" int XJA_EXPRESSION_get_RightHandSide(Kora::EXP_expression* expression, char** formula) {
  return JAM_wnt_guard([&] { return Kora::JournalledGetRhs(expression, formula); });
}
extern "C" int XJA_EXPRESSION_set_RightHandSide(Kora::EXP_expression* expression, const char* formula) {
  return JAM_wnt_guard([&] { return Kora::JournalledSetRhs(expression, formula); });
}
extern "C" int XJA_EXPRESSION_get_Value(Kora::EXP_expression* expression, double* value) {
  return JAM_wnt_guard([&] { return Kora::JournalledGetValue(expression, value); });
}
extern "C" int XJA_EXPRESSION_set_Value(Kora::EXP_expression* expression, double value) {
  return JAM_wnt_guard([&] { return Kora::JournalledSetValue(expression, value); });
}
