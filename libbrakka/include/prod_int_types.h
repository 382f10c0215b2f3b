// The value types shared by every product-interface module and its callers: the status of an
// interface, the kind of object it publishes, its usage type and the inter-part selection settings.
#pragma once

#include <cstdint>

// Status of a product interface object (its stored m_status). In filters of the PROD_INT_*
// functions PROD_INT_UNKNOWN_STATUS stands for any status.
enum PROD_INT_status_t : int32_t {
  PROD_INT_ACTIVE = 0,
  PROD_INT_SUPPRESSED = 1,
  PROD_INT_MODELED_AWAY = 2,
  PROD_INT_DELETED_FROM_PART = 3,
  PROD_INT_ORDER_SUPPRESSED = 4,
  PROD_INT_PIO_REMOVED = 5,
  PROD_INT_ORPHAN = 6,
  PROD_INT_OUT_OF_DATE = 7,
  PROD_INT_UNKNOWN_STATUS = 8
};

// The kind of the object an interface publishes (m_qvObjectType); 0 until first classified.
enum PROD_INT_object_type_t : int32_t {
  PROD_INT_UNCLASSIFIED_TYPE = 0,
  PROD_INT_EXPRESSION_TYPE = 1,
  PROD_INT_ROUTING_OBJECT_TYPE = 2,
  PROD_INT_SINGLE_FACE_TYPE = 3,
  PROD_INT_SINGLE_EDGE_TYPE = 4,
  PROD_INT_SINGLE_CURVE_TYPE = 5,
  PROD_INT_CURVE_FEATURE_TYPE = 6,
  PROD_INT_SKETCH_TYPE = 7,
  PROD_INT_SINGLE_POINT_TYPE = 8,
  PROD_INT_DATUM_CSYS_TYPE = 9,
  PROD_INT_DATUM_PLANE_TYPE = 10,
  PROD_INT_DATUM_AXIS_TYPE = 11,
  PROD_INT_SINGLE_BODY_TYPE = 12,
  PROD_INT_BODY_FEATURE_TYPE = 13,
  PROD_INT_BODY_GROUP_TYPE = 14
};

// What an interface is for (m_interfaceUsageType); Unknown is treated as Output.
enum JA_PRODINT_OBJ_interface_usage_type : int32_t {
  JA_PRODINT_OBJ_interface_usage_type_Unknown = 0,
  JA_PRODINT_OBJ_interface_usage_type_Output = 1,
  JA_PRODINT_OBJ_interface_usage_type_Input = 2,
  JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface = 3
};

// The answer of an interface rule check: allowed, warn, prevent.
enum PROD_INT_response_t : int32_t {
  PROD_INT_RESPONSE_ALLOWED = 0,
  PROD_INT_RESPONSE_WARN = 1,
  PROD_INT_RESPONSE_PREVENT = 2
};

namespace Kora::ProdInt {
// The rule a part sets for linking or mating to it.
enum InterpartSelectionOptions : int32_t {
  InterpartSelectionOptionsNoCheck = 0,
  InterpartSelectionOptionsWarn = 1,
  InterpartSelectionOptionsPrevent = 2
};
}  // namespace Kora::ProdInt
