// What the expressions of a part do when a file embedded in the part that they name by its
// reference name is renamed or gets new content.
#include <kora/exp.h>

#include <string>

namespace {

std::string Quoted(const Kora::UString& name) { return "\"" + name.str() + "\""; }

}  // namespace

void EXP_EmbeddedFileRenamed(tag_t part, bool /*design_logic*/, const Kora::UString& old_name,
                             const Kora::UString& new_name) {
  if (old_name.empty() || new_name.empty() || old_name == new_name) return;
  const std::string from = Quoted(old_name);
  const std::string to = Quoted(new_name);
  for (const tag_t e : EXP_ask_exps_of_part(part)) {
    std::string formula = EXP_ask_formula(e).str();
    bool changed = false;
    for (size_t at = formula.find(from); at != std::string::npos; at = formula.find(from, at + to.size())) {
      formula.replace(at, from.size(), to);
      changed = true;
    }
    if (changed) EXP_set_formula_text(e, formula.c_str());
  }
}

void EXP_UnbindReferencingExpressions(tag_t part, bool /*design_logic*/, const Kora::UString& name) {
  if (name.empty()) return;
  const std::string quoted = Quoted(name);
  for (const tag_t e : EXP_ask_exps_of_part(part)) {
    if (EXP_ask_formula(e).str().find(quoted) != std::string::npos) EXP_kf_set_exp_out_of_date(e, true);
  }
}
