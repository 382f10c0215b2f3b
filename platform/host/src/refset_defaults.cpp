// The default reference-set list and the model reference set's name.
#include <kora/assy.h>
#include <kora/pman.h>
#include <kora/refset_defaults.h>
#include <kora/refset_names.h>
#include <kora/sm.h>

std::vector<std::string> OCC_ask_default_ref_set_list() {
  int count = 0;
  char** names = nullptr;
  std::vector<std::string> list;
  if (PMAN_ask_string_list(ASSY_DEFAULT_REFSETS_DEFAULT, &count, &names) == 0) {
    for (int i = 0; i < count; ++i) list.emplace_back(names[i]);
  }
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  if (list.empty()) list = {ASSY_USE_MODEL_REFSET, "Entire Part", REFSET_EMPTY_NAME};
  return list;
}

std::string cdUIaskModelReferenceSet() {
  const std::vector<std::string> models = ASSY_ask_model_reference_sets();
  return models.empty() ? std::string() : models.front();
}
