// Support of the mass builder tests: builders made through the mass collection, the error code a
// call raises, values and formulas of the builders' expressions, and a root part with a steel
// block body of known mass (kernel started in the test process).
#pragma once

#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/om.h>
#include <kora/pman.h>
#include <mass_builders.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>
#include <string>

namespace mass_builders_test {

// Default units of kilograms and metres for every measure (the customer defaults of mass units
// are read once per process: call this first in a test process).
inline void KilogramMetreUnits() { PMAN_set_builtin("QV_MassAttributeUnitsInertiaUnit", "3"); }

// The code of the host error the call raises (0 when it raises none).
inline int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

template <class Builder>
Builder* BuilderOf(tag_t tag) {
  return dynamic_cast<Builder*>(TAG_ask_pointer_of_tag(tag));
}

// The builders of the part made through the collection's factory functions.
inline Kora::MassJA::CalculationBuilder* NewCalculation(tag_t part, std::initializer_list<tag_t> tags) {
  std::vector<tag_t> list(tags);
  tag_t made = NULL_TAG;
  EXPECT_EQ(JAX_MASS_COLLECTION_create_calculation_builder(part, static_cast<int>(list.size()), list.data(), &made), 0);
  return BuilderOf<Kora::MassJA::CalculationBuilder>(made);
}

template <class Builder>
Builder* NewBuilder(int (*create)(tag_t, tag_t, tag_t*), tag_t part, tag_t component) {
  tag_t made = NULL_TAG;
  EXPECT_EQ(create(part, component, &made), 0);
  return BuilderOf<Builder>(made);
}

inline double ValueOf(const Kora::EXP_expression* expression) {
  double value = 0;
  EXPECT_EQ(EXP_kf_ask_value_of_exp(expression->askTag(), &value), 0);
  return value;
}

inline std::string FormulaOf(const Kora::EXP_expression* expression) { return EXP_ask_formula(expression->askTag()).str(); }

inline void SetValue(Kora::EXP_expression* expression, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  EXP_set_formula(expression->askTag(), text);
}

inline void SetFormula(Kora::EXP_expression* expression, const char* formula) {
  EXP_set_formula(expression->askTag(), formula);
}

}  // namespace mass_builders_test
