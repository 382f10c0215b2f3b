// The modelling library's foreign curves: made through the kernel's foreign-curve callbacks and
// evaluated by the functions the modelling code gave for them.
#include <gemkor/modl_math_curves.h>

#include <cstring>

namespace Kora::ModlMath {

QwForeignCurveMgr* QwForeignCurveMgr::GetManager() {
  static QwForeignCurveMgr manager;
  return &manager;
}

int QwForeignCurveMgr::CreateCurve(Evaluator evaluator, double t0, double t1, int* curve) {
  if (!curve) return QW_ERROR_bad_value;
  *curve = 0;
  if (!evaluator || !(t0 < t1)) return QW_ERROR_bad_value;
  const int id = next_++;
  curves_[id] = Entry{std::move(evaluator), t0, t1};
  // The kernel asks the interval while it makes the curve, before the curve has a tag: the
  // manager then names the curve in its data area.
  pending_ = id;
  const int key_length = static_cast<int>(std::strlen(kQwForeignCurveKey));
  const int none = 0;
  int ifail = 0;
  KI_crfgcu(kQwForeignCurveKey, &key_length, &none, nullptr, &none, nullptr, curve, &ifail);
  pending_ = 0;
  if (ifail != 0) curves_.erase(id);
  return ifail;
}

void QwForeignCurveMgr::Evaluate(QW_FG_eval_args_s* args, int* status) {
  *status = 1;
  if (!args || !args->data || !args->u || !args->nu || !args->results || *args->nu < 0) return;
  auto it = curves_.find(static_cast<int>(args->data[1]));
  if (it == curves_.end()) return;
  if (it->second.evaluator(*args->u, *args->nu, args->results)) *status = 0;
}

void QwForeignCurveMgr::AskInterval(QW_FG_param_args_s* args, int* status) {
  *status = 1;
  if (!args || !args->data || !args->ranges || !args->forms) return;
  int id = static_cast<int>(args->data[1]);
  if (id == 0 && pending_ != 0) {
    id = pending_;
    args->data[1] = id;
  }
  auto it = curves_.find(id);
  if (it == curves_.end()) return;
  args->ranges[0] = it->second.t0;
  args->ranges[1] = it->second.t1;
  args->forms[0] = 1;
  *status = 0;
}

void QwForeignCurveMgr::Clear() {
  curves_.clear();
  pending_ = 0;
}

}  // namespace Kora::ModlMath
