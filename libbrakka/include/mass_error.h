// The error codes of mass properties (the range from 4515000, span 5000) and the registration of
// their localised message table with the host error system.
#pragma once

#include <brakka_export.h>

constexpr int MASS_ERR_BASE = 4515000;
constexpr int MASS_ERR_SPAN = 5000;
constexpr int MASS_ERR_MASS_IS_ZERO = 4515001;
constexpr int MASS_ERR_DENSITY_IS_ZERO = 4515002;
constexpr int MASS_ERR_VOLUME_IS_ZERO = 4515003;
constexpr int MASS_ERR_AREA_IS_ZERO = 4515004;
constexpr int MASS_ERR_MASS_IS_NEGATIVE = 4515005;
constexpr int MASS_ERR_DENSITY_IS_NEGATIVE = 4515006;
constexpr int MASS_ERR_VOLUME_IS_NEGATIVE = 4515007;
constexpr int MASS_ERR_AREA_IS_NEGATIVE = 4515008;
constexpr int MASS_ERR_INPUT_IS_NOT_NUMBER = 4515009;
constexpr int MASS_ERR_MAX_LIMIT_LESS_THAN_MIN_LIMIT = 4515010;
constexpr int MASS_ERR_IMPORT_FILE_INVALID = 4515011;
constexpr int MASS_ERR_NEED_TO_ASSERT_CENTER_OF_MASS = 4515012;
constexpr int MASS_ERR_ASSIGNMENT_TYPE_IS_OUT_OF_RANGE = 4515013;
constexpr int MASS_ERR_CANNOT_FIND_EXPRESSION = 4515014;
constexpr int MASS_ERR_EXPRESSION_IS_STILL_IN_USE = 4515015;
constexpr int MASS_ERR_INVALID_USER_DEFINED_REF_SET = 4515016;
constexpr int MASS_ERR_LAST = 4515016;

namespace Kora::Mass::Error {

// Builds the localised message table once and registers it with the host (once per process).
BRAKKA_EXPORT void InitializeErrorCodes();

}  // namespace Kora::Mass::Error
