// Small pieces every link query shares: the empty-text test, the reporting of a failure a query
// survives, stamped with the module and line that caught it, and the label of a feature.
#pragma once

#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/sm.h>

#include <exception>
#include <string>

namespace Kora::Assy::Linkra {

// Whether a host text is missing or empty.
inline bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The failure as a severe host error with the place that caught it added.
inline Kora::Error::Severe StampedSevere(const std::exception& error, const char* unit, int line) {
  Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
  severe.AddSourcePlace(unit, line);
  return severe;
}

// Reports a failure the query goes on without.
inline void ReportStamped(const std::exception& error, const char* unit, int line) {
  StampedSevere(error, unit, line).Report();
}

// The names of a feature record: its label, the displayed name followed directly by its custom name
// in double quotes when it has one ("EXTRACT(3)\"Bracket\""), and the type text of its name
// composition. FREC_ERR_NOT_FEATURE for a tag that is none.
struct FeatureNames {
  std::string label;
  std::string type;
};
inline FeatureNames AskFeatureNames(tag_t feature) {
  FREC_name_composition_s composition;
  char* displayed = FREC_ask_displayed_name(feature, &composition);
  FeatureNames names{displayed != nullptr ? displayed : "", composition.type != nullptr ? composition.type : ""};
  if (!IsEmpty(composition.second)) names.label += std::string("\"") + composition.second + "\"";
  SM_free(displayed);
  FREC_free_composition(&composition);
  return names;
}

}  // namespace Kora::Assy::Linkra
