// The host modelling library's foreign curves: curves whose points a function of the modelling
// code gives, held by the kernel as foreign curves (class 3007) of the type key
// "Kora/ModlMathQwForeignCurve" and evaluated through the manager when the kernel asks.
#pragma once

#include <gemkor/qw_foreign.h>

#include <functional>
#include <map>

namespace Kora::ModlMath {

constexpr const char* kQwForeignCurveKey = "Kora/ModlMathQwForeignCurve";

class QwForeignCurveMgr {
 public:
  // The position and `n_derivs` derivatives at t, as 3-vectors (kernel units) into `results`;
  // false when the curve cannot be evaluated there.
  using Evaluator = std::function<bool(double t, int n_derivs, double* results)>;

  static QwForeignCurveMgr* GetManager();

  // Makes a kernel foreign curve over [t0, t1] through the kernel's foreign-curve callbacks;
  // answers the kernel's failure code (0: made, `*curve` is its tag).
  int CreateCurve(Evaluator evaluator, double t0, double t1, int* curve);
  // What the kernel asks through the foreign-curve callbacks: status 0, or 1 when the curve is not
  // one of the manager's or its evaluator fails.
  void Evaluate(QW_FG_eval_args_s* args, int* status);
  void AskInterval(QW_FG_param_args_s* args, int* status);
  // Forgets every curve (tests).
  void Clear();

 private:
  struct Entry {
    Evaluator evaluator;
    double t0 = 0, t1 = 1;
  };
  // Curves by the number the manager writes into their data area (data value 1).
  std::map<int, Entry> curves_;
  int next_ = 1;
  int pending_ = 0;
};

}  // namespace Kora::ModlMath
